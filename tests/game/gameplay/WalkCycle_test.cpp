// A person walks with their walk frames while they move and stands idle when they stop.

#include "game/gameplay/WalkCycle.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/core/object.h"
#include "engine/render/sprite.h"
#include "tests/support/test_engine.h"

namespace {

TEST(WalkCycle, WalkFramesPlayWhileThePersonMovesFacingTheWayTheyGoAndIdleWhenTheyStop) {
  auto e = testing_support::make_test_engine();
  testing_support::load_scene_text(*e, R"({"objects": [
    {"name": "Man", "components": [{"type": "WalkCycle", "sprite": "Man/Body"}], "children": [
      {"name": "Body", "components": [{"type": "Sprite", "atlas": "world.atlas.json", "frame": "person0_idle",
        "animations": {"idle": {"frames": ["person0_idle"]},
                       "walk": {"frames": ["person0_walk0", "person0_walk1", "person0_walk2", "person0_walk3"], "fps": 8}}}]}
    ]}
  ]})");
  engine::Object& man = *e->active_scene().find("Man");
  const engine::Sprite& body = *e->active_scene().find("Man/Body")->get_component<engine::Sprite>();
  // Frames without movement first, to show that idle is the resting state.
  testing_support::run_frames(*e, 5);
  EXPECT_EQ(body.playing(), "idle");
  std::set<std::string> frames;
  // 40 frames are two thirds of a second; at 8 fps that is a little over five walk frames, enough
  // to show all four.
  for (int i = 0; i < 40; ++i) {  // 1.5 m/s up the screen
    // Moved before the frame is stepped, so each update sees a new position.
    man.set_position(man.position() + engine::Vec2{0.0f, 1.5f / 60.0f});
    testing_support::run_frames(*e, 1);
    frames.insert(body.frame_shown());
  }
  EXPECT_EQ(body.playing(), "walk");
  // Exactly four: an idle frame slipping in between would make it five.
  EXPECT_EQ(frames.size(), 4u) << "every walk frame shows";
  // Up the screen is 90 degrees, and it is the child sprite that turns.
  EXPECT_NEAR(e->active_scene().find("Man/Body")->rotation(), 90.0f, 0.1f);
  // Two frames without movement are enough to fall back to idle.
  testing_support::run_frames(*e, 2);
  EXPECT_EQ(body.playing(), "idle");
  EXPECT_EQ(body.frame_shown(), "person0_idle");
}

}  // namespace
