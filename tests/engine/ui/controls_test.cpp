// Presses on buttons and text inputs through the input module, as a player
// makes them with the mouse or a finger.

#include <gtest/gtest.h>

#include "engine/core/event_log.h"
#include "engine/input/input.h"
#include "engine/render/overlay.h"
#include "engine/ui/button.h"
#include "engine/ui/text_input.h"
#include "engine/ui/ui_element.h"
#include "tests/support/events.h"
#include "tests/support/test_engine.h"

namespace {

using testing_support::fixture_scene;

// Feeds pointer, text and key input to an engine and checks what the widgets do with it. The
// counter component is registered as a type before the scene loads, because the scene itself holds
// the object that carries it; the widgets' operations then land in its fields. Recorded engine
// events give a second view of the same clicks. The key test at the end builds its own engine and
// uses neither the scene nor the counter.
class PressCounter : public engine::Component {
 public:
  void Hit(int n) { hits.push_back(n); }
  void Other() { ++others; }
  void Edited(engine::TextInput& input) { edits.push_back(input.text()); }
  std::vector<int> hits;
  int others = 0;
  std::vector<std::string> edits;
};

struct Controls : ::testing::Test {
  std::unique_ptr<engine::Engine> e = testing_support::make_test_engine();
  std::shared_ptr<testing_support::Events> events;
  void SetUp() override {
    // The screen size is set through a free function and belongs to no engine, so a size left by
    // another test would shift every coordinate used here.
    engine::set_ui_screen_size(engine::kReferenceScreen);
    e->types()
        .add<PressCounter>("PressCounter")
        .operation("Hit", &PressCounter::Hit)
        .operation("Other", &PressCounter::Other)
        .operation("Edited", &PressCounter::Edited);
    events = testing_support::record_events(*e);
    e->load_scene_file_now(fixture_scene("ui_controls"));
  }
  PressCounter& counter() { return *e->find("Counter")->get_component<PressCounter>(); }
  engine::Input& input() { return engine::Input::of(*e); }
  // No frame runs between press and release or after them, so the tests rely on the operation
  // having been called by the time pointer_released returns.
  void click(engine::Vec2 at) {
    input().pointer_pressed(at);
    input().pointer_released(at);
  }
  engine::Vec2 centre(const char* path) {
    return e->find(path)->get_component<engine::UiElement>()->screen_rect().centre();
  }
};

TEST_F(Controls, ClickOnAUsableButtonCallsItsOperationOnceWithItsArgument) {
  click({150, 140});
  EXPECT_EQ(counter().hits, std::vector<int>{7});
  EXPECT_EQ(events->count({{"type", "click"}}), 1) << *events;
  EXPECT_EQ(events->count({{"type", "click"}, {"path", "Canvas/Play"}, {"operation", "Hit"}}), 1) << *events;
}

TEST_F(Controls, TheTopmostButtonUnderThePointerTakesThePress) {
  click({320, 140});  // where Play and Over overlap; Over is drawn later
  EXPECT_TRUE(counter().hits.empty());
  EXPECT_EQ(counter().others, 1);
}

TEST_F(Controls, HiddenOrUnusableButtonsCallNothing) {
  click(centre("Canvas/Locked"));
  // The same button is tried by pointer and then by a direct press(), so being hidden has to stop
  // both ways in.
  e->find("Canvas/Play")->set_active(false);
  click({150, 140});
  EXPECT_FALSE(e->find("Canvas/Play")->get_component<engine::Button>()->press());
  EXPECT_TRUE(counter().hits.empty());
  EXPECT_EQ(events->count({{"type", "click"}}), 0) << *events;
}

TEST_F(Controls, APressThatEndsOffTheButtonDoesNothing) {
  const auto* play = e->find("Canvas/Play")->get_component<engine::Button>();
  input().pointer_pressed({150, 140});
  EXPECT_TRUE(input().holding(*play));  // drawn pressed while held
  input().pointer_moved({600, 400});
  // Where the release lands decides: the press began on Play, but letting go at (600, 400) must
  // not call Hit.
  input().pointer_released({600, 400});
  EXPECT_FALSE(input().holding(*play));
  // Begun elsewhere and released on the button: nothing either.
  input().pointer_pressed({600, 400});
  input().pointer_released({150, 140});
  EXPECT_TRUE(counter().hits.empty());
}

TEST_F(Controls, ABlockingPanelAndAnOverlayLayerKeepPressesFromTheButtons) {
  e->find("Canvas/Dialog")->set_active(true);
  click({150, 140});
  // The dialog is hidden again before the layer is added, so the next click is stopped by the
  // layer alone.
  e->find("Canvas/Dialog")->set_active(false);

  struct Catcher : engine::OverlayLayer {
    void draw(engine::Overlay&) override {}
    // Returning true claims the press. The matching release then goes to the layer as well, which
    // is why released is 1 after one click.
    bool on_press(engine::Vec2) override { return true; }
    void on_release(engine::Vec2) override { ++released; }
    int released = 0;
  } catcher;
  engine::Overlay::of(*e).add_layer(catcher, 5);
  click({150, 140});
  EXPECT_TRUE(counter().hits.empty());
  EXPECT_EQ(catcher.released, 1);
  // The layer is a local object while the engine is a fixture member that outlives it, so it is
  // taken out before the test body ends. The click that follows shows that Play gets presses
  // again.
  engine::Overlay::of(*e).remove_layer(catcher);
  click({150, 140});
  EXPECT_EQ(counter().hits, std::vector<int>{7});
}

TEST_F(Controls, TextInputTakesFocusKeepsItsLimitAndEndsItsEditOnce) {
  click(centre("Canvas/Name"));
  input().type_text("Jo\xC3\xABlle");  // the fourth character is two bytes long
  // Six characters were typed and four are kept. The limit counts characters, not bytes: the kept
  // text is five bytes long.
  EXPECT_EQ(e->find("Canvas/Name")->get_component<engine::TextInput>()->text(), "Jo\xC3\xABl");
  input().erase_last_character();
  click({640, 600});  // elsewhere: the edit ends
  // A second click elsewhere finds no edit to end, so Edited must not be called again and edits
  // holds one entry.
  click({640, 600});
  EXPECT_EQ(counter().edits, std::vector<std::string>{"Jo\xC3\xAB"});
  EXPECT_EQ(input().focused(), nullptr);
}

TEST_F(Controls, TextInputTakesBytesThatAreNotUtf8AsOneReplacementEach) {
  click(centre("Canvas/Name"));
  // Stray bytes once went in raw and uncounted, so the limit never held.
  input().type_text("a\x80\xFF\xC0\xAF");
  input().type_text("b");
  auto& name = *e->find("Canvas/Name")->get_component<engine::TextInput>();
  // The letter and three replacements fill the four places, so the fourth stray byte and the later
  // "b" are both dropped.
  EXPECT_EQ(name.text(), "a\uFFFD\uFFFD\uFFFD");
  // Each replacement character is three bytes in UTF-8, and one erase has to remove all three.
  input().erase_last_character();
  EXPECT_EQ(name.text(), "a\uFFFD\uFFFD");
}

TEST_F(Controls, WidgetsKeepTheirAnchorsAsTheWindowChanges) {
  engine::set_ui_screen_size({2560, 1440});
  const auto play = e->find("Canvas/Play")->get_component<engine::UiElement>()->screen_rect();
  EXPECT_FLOAT_EQ(play.x, 200);
  EXPECT_FLOAT_EQ(play.w, 400);
  engine::set_ui_screen_size({1600, 720});  // wider: scale stays 1, bottom-centre stays centred
  const auto locked = e->find("Canvas/Locked")->get_component<engine::UiElement>()->screen_rect();
  // The middle of a 1600 wide window is 800, so a left edge at 700 means a centred button 200
  // wide.
  EXPECT_FLOAT_EQ(locked.x, 700);
  EXPECT_FLOAT_EQ(locked.y, 640);
  engine::set_ui_screen_size(engine::kReferenceScreen);
}

TEST(Keys, AreReadByNameWithoutRegardToCase) {
  auto e = testing_support::make_test_engine();
  e->start();
  auto& input = engine::Input::of(*e);
  input.set_key("Up", true);
  EXPECT_TRUE(input.key_down("up"));
  EXPECT_TRUE(input.key_pressed("Up"));
  EXPECT_FALSE(input.key_down("Down"));
  // A new frame ends key_pressed, which marks only the moment of pressing, while key_down lasts
  // until the key is released.
  e->step_frame(testing_support::kFrame);
  EXPECT_TRUE(input.key_down("Up"));
  EXPECT_FALSE(input.key_pressed("Up"));
  input.set_key("UP", false);
  EXPECT_FALSE(input.key_down("Up"));
}

}  // namespace
