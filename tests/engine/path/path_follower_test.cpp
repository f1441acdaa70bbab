// Figures walking their laid-out paths at the speed the script sets.

#include "engine/path/path_follower.h"

#include <gtest/gtest.h>

#include "engine/core/engine_api.h"
#include "tests/support/test_engine.h"

namespace {

using testing_support::run_frames;

TEST(PathFollower, SpeedZeroStandsStillAndASetSpeedWalksEachWaypointInTurn) {
  auto e = testing_support::make_test_engine();
  e->load_scene_file_now(testing_support::fixture_scene("animation_path"));
  engine::Object& walker = *e->find("Walker");
  auto& follower = *walker.get_component<engine::PathFollower>();
  run_frames(*e, 60);
  EXPECT_EQ(walker.position(), (engine::Vec2{0.0f, 0.0f}));

  follower.speed = 3.0f;
  run_frames(*e, 30);  // 1.5 m along the first leg, facing it
  EXPECT_NEAR(walker.position().x, 1.5f, 0.01f);
  EXPECT_NEAR(walker.rotation(), 0.0f, 0.01f);
  run_frames(*e, 50);  // past the corner at 3 m, 1 m up the second leg
  EXPECT_NEAR(walker.position().x, 3.0f, 0.001f);
  EXPECT_NEAR(walker.position().y, 1.0f, 0.01f);
  EXPECT_NEAR(walker.rotation(), 90.0f, 0.01f);
  EXPECT_EQ(follower.next_waypoint(), 1u);
  EXPECT_FALSE(follower.finished());

  run_frames(*e, 120);  // the end of the path: it stops there
  EXPECT_TRUE(follower.finished());
  EXPECT_EQ(walker.position(), (engine::Vec2{3.0f, 4.0f}));

  follower.speed = 0.0f;
  e->find("Looper")->get_component<engine::PathFollower>()->speed = 0.0f;
  const engine::Vec2 looper_at = e->find("Looper")->position();
  run_frames(*e, 30);
  EXPECT_EQ(e->find("Looper")->position(), looper_at);
}

TEST(PathFollower, LoopingPathHeadsForTheFirstWaypointAgain) {
  auto e = testing_support::make_test_engine();
  e->load_scene_file_now(testing_support::fixture_scene("animation_path"));
  engine::Object& looper = *e->find("Looper");
  // Within one frame's walk (the scene's first frame starts the clock).
  run_frames(*e, 45);  // 1.5 m at 2 m/s: out to (1, 0) and half-way back
  EXPECT_NEAR(looper.position().x, 0.5f, 0.035f);
  run_frames(*e, 60);  // 3.5 m: back home and half-way out again
  EXPECT_NEAR(looper.position().x, 0.5f, 0.035f);
  EXPECT_FALSE(looper.get_component<engine::PathFollower>()->finished());
  EXPECT_FLOAT_EQ(looper.rotation(), 0.0f);  // "faceDirection": false
}

}  // namespace
