// Input: nothing stays held as the app leaves for the background; pointers
// held by the controls they went down on, by id, several at once.

#include "engine/input/input.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/ui/ui_element.h"
#include "tests/support/test_engine.h"

namespace {

// Two keys and two pointers with different ids are held, so clearing just the first of either
// would fail here.
TEST(Input, GoingToTheBackgroundReleasesEveryKeyAndPointerWithoutPressing) {
  auto e = testing_support::make_test_engine();
  engine::Input& input = engine::Input::of(*e);
  input.set_key("Up", true);
  input.set_key("Space", true);
  input.pointer_pressed({100, 100}, 0);
  input.pointer_pressed({300, 300}, 7);
  e->set_in_background(true);
  EXPECT_FALSE(input.key_down("Up"));
  EXPECT_FALSE(input.key_down("Space"));
  EXPECT_FALSE(input.pointer_down());
  e->set_in_background(false);
  // No key-up was sent for "Up", so this press counts as a new one on a key that the switch to the
  // background had cleared.
  input.set_key("Up", true);
  EXPECT_TRUE(input.key_down("Up")) << "keys work again once back";
}

}  // namespace

namespace {

// A control that holds the pointer that goes down on it (as a pedal does).
class Grip : public engine::UiElement {
 public:
  // With true here, a pointer that goes down on the control stays tied to it, which is what
  // pointer_on reports.
  bool follows_pointer() const override { return true; }
};

// Two grips in the top row of the screen: A covers x 0 to 100 and B x 200 to 300, both y 0 to 100.
// So (50, 50) lands on A, (250, 50) on B, and y 400 or 600 on neither.
class Fingers : public ::testing::Test {
 protected:
  void SetUp() override {
    // Laying out for the reference screen lets the tests use the scene's own offsets as pointer
    // coordinates.
    engine::set_ui_screen_size(engine::kReferenceScreen);
    // The type has to be registered before the scene text that names it is loaded.
    auto type = e->types().add<Grip>("Grip");
    engine::UiElement::describe_base(type);
    testing_support::load_scene_text(*e, R"({"objects": [
      {"name": "A", "components": [{"type": "Grip", "anchor": "topLeft", "offset": [0, 0], "size": [100, 100]}]},
      {"name": "B", "components": [{"type": "Grip", "anchor": "topLeft", "offset": [200, 0], "size": [100, 100]}]}
    ]})");
    testing_support::run_frames(*e, 1);
  }
  const Grip& grip(const char* name) { return *e->find(name)->get_component<Grip>(); }
  // Gives the position of the pointer held by the named grip, or nothing when none is held.
  std::optional<engine::Vec2> on(const char* name) {
    const auto held = input.pointer_on(grip(name));
    return held ? std::optional(held->position) : std::nullopt;
  }

  // The engine must be declared before input, whose initializer uses it; members are set up in the
  // order of declaration.
  std::unique_ptr<engine::Engine> e = testing_support::make_test_engine();
  engine::Input& input = engine::Input::of(*e);
};

// The press alone decides who holds a pointer. Finger 2 at (60, 400) is far outside B and still
// B's, while finger 3 went down on empty ground and gains nothing by sliding onto A.
TEST_F(Fingers, EachControlFollowsThePointerThatWentDownOnItWhereverItMoves) {
  input.pointer_pressed({50, 50}, 1);
  input.pointer_pressed({250, 50}, 2);
  input.pointer_moved({60, 400}, 2);  // finger 2 wanders off B and over A's column
  input.pointer_moved({55, 55}, 1);
  input.pointer_pressed({500, 500}, 3);
  input.pointer_moved({20, 20}, 3);  // slides onto A: A stays finger 1's
  testing_support::run_frames(*e, 1);
  ASSERT_TRUE(on("A") && on("B"));
  EXPECT_EQ(*on("A"), (engine::Vec2{55, 55}));
  EXPECT_EQ(*on("B"), (engine::Vec2{60, 400}));

  input.pointer_released({60, 400}, 2);
  EXPECT_TRUE(on("B")) << "a finger let go still counts for the frame it went up in";
  testing_support::run_frames(*e, 1);
  EXPECT_FALSE(on("B"));
  EXPECT_TRUE(on("A"));
}

// pointer_down turns false at the release, but pointer_on and key_pressed keep the tap until the
// frame has run, so code that looks once a frame doesn't miss a quick tap.
TEST_F(Fingers, APressAndReleaseWithinOneFrameCountsForThatFrameOnly) {
  input.pointer_pressed({250, 50}, 4);
  input.pointer_released({250, 50}, 4);
  EXPECT_TRUE(on("B"));
  EXPECT_FALSE(input.pointer_down());
  testing_support::run_frames(*e, 1);
  EXPECT_FALSE(on("B"));

  input.set_key("H", true);
  input.set_key("H", false);
  EXPECT_TRUE(input.key_pressed("H"));
  testing_support::run_frames(*e, 1);
  EXPECT_FALSE(input.key_pressed("H"));
}

// The events are a plain function pointer, so the lambdas can't capture anything and get the Input
// as an argument.
struct Stray {
  const char* what;
  void (*events)(engine::Input&);
};

TEST_F(Fingers, StrayOrTooManyPointersLeaveNothingHeld) {
  const Stray table[] = {
      {"an id never seen going down goes up",
       [](engine::Input& in) {
         in.pointer_released({50, 50}, 9);
       }},
      {"a move without a down",
       [](engine::Input& in) {
         in.pointer_moved({50, 50}, 9);
       }},
      {"an up twice",
       [](engine::Input& in) {
         in.pointer_pressed({50, 50}, 1);
         in.pointer_released({50, 50}, 1);
         in.pointer_released({50, 50}, 1);
       }},
      {"eleven fingers at once, the last on A",
       [](engine::Input& in) {
         // Ten fingers at x 610 to 700, y 600, off both grips, take all the places before the
         // eleventh touches A.
         for (int id = 1; id <= 10; ++id) in.pointer_pressed({600.0f + 10 * id, 600}, id);
         in.pointer_pressed({50, 50}, 11);
         in.pointer_moved({250, 50}, 11);
         for (int id = 1; id <= 11; ++id) in.pointer_released({50, 50}, id);
       }},
      {"the same id down twice, then up once",
       [](engine::Input& in) {
         // The second press moves the same id from A to B, and the single release must leave
         // neither grip held.
         in.pointer_pressed({50, 50}, 5);
         in.pointer_pressed({250, 50}, 5);
         in.pointer_released({250, 50}, 5);
       }},
  };
  // The rows share one engine, so something left held by one row would also upset those after it.
  // The frame run after the events ends the time in which a released pointer still counts.
  for (const Stray& s : table) {
    SCOPED_TRACE(s.what);
    s.events(input);
    testing_support::run_frames(*e, 1);
    EXPECT_FALSE(on("A"));
    EXPECT_FALSE(on("B"));
    EXPECT_FALSE(input.pointer_down());
  }
}

TEST_F(Fingers, AnEleventhFingerHoldsNothingWhileTenAreDown) {
  for (int id = 1; id <= 10; ++id) input.pointer_pressed({600.0f + 10 * id, 600}, id);
  input.pointer_pressed({50, 50}, 11);
  testing_support::run_frames(*e, 1);
  EXPECT_FALSE(on("A"));
  // The place is free as soon as finger 1 goes up, with no frame in between. Finger 12 takes it,
  // not finger 11, whose press was dropped when it came.
  input.pointer_released({610, 600}, 1);
  input.pointer_pressed({50, 50}, 12);  // a place is free again
  testing_support::run_frames(*e, 1);
  EXPECT_TRUE(on("A"));
}

}  // namespace
