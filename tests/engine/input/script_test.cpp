// Scripted input: the file's lines, and clicks that reach only usable controls.

#include "engine/input/script.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/input/input.h"
#include "engine/ui/text_input.h"
#include "tests/support/test_engine.h"

namespace {

using testing_support::fixture_scene;

// Records the number passed with each press, so a test sees both how often and with what the
// button called. The empty methods are there to be registered as operations.
class Hits : public engine::Component {
 public:
  void Hit(int n) { hits.push_back(n); }
  void Other() {}
  void Edited(engine::Component&) {}
  std::vector<int> hits;
};

// The name "demo.txt" is only a label for error messages; the lines come from the string.
std::vector<engine::ScriptAction> parse(const std::string& text) {
  std::istringstream in(text);
  return engine::parse_script(in, "demo.txt");
}

TEST(InputScript, ReadsEachActionWithItsTimeInOrder) {
  const auto actions = parse(
      "# a demo\n"
      "2 key Left Shift down\n"
      "0.5 click Canvas/Play\n"
      "\n"
      "3 type Jo Smith\n"
      "4 screenshot out.png\n"
      "5 background\n"
      "6 foreground\n"
      "7 quit\n");
  // Nine lines give seven actions, as the comment and the blank line yield none. They come out
  // sorted by time: the click at 0.5 is first though it is written after the key at 2, and it
  // keeps its own line number, 3, with the comment counted.
  ASSERT_EQ(actions.size(), 7u);
  EXPECT_EQ(actions[0].kind, engine::ScriptAction::Kind::Click);
  EXPECT_EQ(actions[0].argument, "Canvas/Play");
  EXPECT_EQ(actions[0].line, 3);
  // A key's name may hold spaces: the last word is the state and what stands before it is the
  // name.
  EXPECT_EQ(actions[1].argument, "Left Shift");
  EXPECT_TRUE(actions[1].down);
  EXPECT_EQ(actions[2].argument, "Jo Smith");
  EXPECT_EQ(actions[6].kind, engine::ScriptAction::Kind::Quit);
}

TEST(InputScript, ReadsATouchsFingerPhaseAndPoint) {
  // The x of 1280 is the right edge of the screen and still allowed; 1281 is refused in the next
  // test.
  const auto actions = parse("1 touch 2 move 1280 0.5\n");
  ASSERT_EQ(actions.size(), 1u);
  EXPECT_EQ(actions[0].kind, engine::ScriptAction::Kind::Touch);
  EXPECT_EQ(actions[0].finger, 2);
  EXPECT_EQ(actions[0].phase, engine::ScriptAction::Phase::Move);
  EXPECT_EQ(actions[0].at, (engine::Vec2{1280, 0.5f}));
}

TEST(InputScript, ALineThatCannotBeParsedNamesItsNumber) {
  // Times that are missing, negative, not finite or too large are refused, as are unknown actions
  // and keys, and too few or too many words.
  const char* bad[] = {"soon click A", "1 jump", "1 click", "1 key Up sideways", "-1 quit", "1 quit now", "2",
                       "nan quit", "inf quit", "1e300 quit", "1 key Upp down", "1 key  up",
                       // a finger from 1 to 10, a phase, a point on the 1280x720 screen
                       "1 touch 0 down 10 10", "1 touch 11 down 10 10", "1 touch 1.5 down 10 10",
                       "1 touch one down 10 10", "1 touch 1 press 10 10", "1 touch 1 down 1281 10",
                       "1 touch 1 down 10 -1", "1 touch 1 down 10", "1 touch 1 down nan 10", "1 touch 1 up 10 10 10"};
  for (const char* line : bad) {
    try {
      parse(std::string("0 quit\n# fine\n") + line + "\n");
      ADD_FAILURE() << line;
    } catch (const engine::ScriptError& e) {
      EXPECT_NE(std::string(e.what()).find("demo.txt line 3"), std::string::npos) << e.what();
    }
  }
}

struct ScriptedClicks : ::testing::Test {
  std::unique_ptr<engine::Engine> e = testing_support::make_test_engine();
  // Not owned: the engine holds the module after run, so this is good for as long as e lives.
  engine::InputScript* script = nullptr;
  // Registers the operations before loading the scene, then plays the script up to 1.0 s. Actions
  // in the text must therefore be due before then.
  void run(const std::string& text) {
    e->types()
        .add<Hits>("PressCounter")
        .operation("Hit", &Hits::Hit)
        .operation("Other", &Hits::Other)
        .operation("Edited", &Hits::Edited);
    e->load_scene_file_now(fixture_scene("ui_controls"));
    auto module = std::make_unique<engine::InputScript>(parse(text), "demo.txt");
    // Taken before the move, which leaves the unique_ptr empty.
    script = module.get();
    e->add_module(std::move(module));
    testing_support::run_until(*e, 1.0);
  }
  Hits& hits() { return *e->find("Counter")->get_component<Hits>(); }
};

TEST_F(ScriptedClicks, AUsableButtonIsPressedOnce) {
  run("0.2 click Canvas/Play\n");
  // A list of one element, the 7 that the button hands to Hit, and not seven entries; a second
  // press would add another.
  EXPECT_EQ(hits().hits, std::vector<int>{7});
  EXPECT_TRUE(script->errors().empty());
}

// A failed click is noted and the script goes on, so three bad lines give three errors in the
// order of their times. Each script keeps its own list.
TEST_F(ScriptedClicks, HiddenUnusableOrMissingControlsCallNothingAndNameTheLine) {
  run("0.1 click Canvas/Locked\n0.2 click Canvas/Nowhere\n0.3 click Canvas\n");
  e->find("Canvas/Play")->set_active(false);
  auto more = std::make_unique<engine::InputScript>(parse("# again\n1.5 click Canvas/Play\n"), "more.txt");
  auto* second = more.get();
  e->add_module(std::move(more));
  testing_support::run_until(*e, 2.0);
  EXPECT_TRUE(hits().hits.empty());
  ASSERT_EQ(script->errors().size(), 3u);
  EXPECT_NE(script->errors()[0].find("demo.txt line 1"), std::string::npos) << script->errors()[0];
  EXPECT_NE(script->errors()[0].find("not usable"), std::string::npos) << script->errors()[0];
  EXPECT_NE(script->errors()[1].find("line 2"), std::string::npos);
  EXPECT_NE(script->errors()[2].find("not a button"), std::string::npos);
  ASSERT_EQ(second->errors().size(), 1u);
  EXPECT_NE(second->errors()[0].find("more.txt line 2: click: 'Canvas/Play' is hidden"), std::string::npos)
      << second->errors()[0];
}

// The typed text has no target of its own: it goes to the input that the earlier click focused,
// and Return must clear that focus while keeping "Ann".
TEST_F(ScriptedClicks, TypingGoesIntoTheClickedInputAndReturnEndsTheEdit) {
  run("0.1 click Canvas/Name\n0.2 type Ann\n0.3 key Return down\n");
  EXPECT_EQ(e->find("Canvas/Name")->get_component<engine::TextInput>()->text(), "Ann");
  EXPECT_EQ(engine::Input::of(*e).focused(), nullptr);
}

}  // namespace
