// The splash holds for 6 s of game time, then routes by "firsttime".

#include "game/frontend/SplashScreen.h"

#include <gtest/gtest.h>

#include "engine/core/event_log.h"
#include "engine/storage/settings_store.h"
#include "tests/support/events.h"
#include "tests/support/test_engine.h"

namespace {

using testing_support::run_until;

// An empty stored_firsttime leaves the key unset, as on a first start; scene is where the splash
// has to lead.
struct Route {
  std::optional<int> stored_firsttime;
  const char* scene;
};

class SplashScreenRouting : public ::testing::TestWithParam<Route> {};

TEST_P(SplashScreenRouting, LoadsTheNextSceneAtSixSecondsToTheFrame) {
  auto engine = testing_support::make_test_engine();
  if (GetParam().stored_firsttime) engine->settings().set_int("firsttime", *GetParam().stored_firsttime);
  engine->set_time_scale(0.25);  // the splash sets it back to 1 when it starts
  engine->start();
  // One frame short of six seconds is frame 359, still on the splash; frame 360 is 6 * 60. Had the
  // scale stayed at 0.25, 360 frames would give only 1.5 s of game time.
  run_until(*engine, 6.0 - 1.0 / 60.0);
  EXPECT_EQ(engine->active_scene().name(), "Splash");
  run_until(*engine, 6.0);
  EXPECT_EQ(engine->time().frame, 360);
  EXPECT_EQ(engine->active_scene().name(), GetParam().scene);
  // A missing key counts as 0, and both end up as 1. Other values, such as 5 or -1, are kept as
  // they were.
  const int stored = GetParam().stored_firsttime.value_or(0);
  EXPECT_EQ(engine->settings().get_int("firsttime"), stored != 0 ? stored : 1);
}

INSTANTIATE_TEST_SUITE_P(SplashScreen, SplashScreenRouting,
                         ::testing::Values(Route{std::nullopt, "UserProfile"}, Route{0, "UserProfile"},
                                           Route{1, "MainMenu"}, Route{5, "MainMenu"}, Route{-1, "MainMenu"}));

TEST(SplashScreen, WritesFirsttimeBeforeItAsksForTheProfileScene) {
  auto engine = testing_support::make_test_engine();
  engine->start();
  // Recording starts after the engine, so events from starting up are not in the list.
  const auto events = testing_support::record_events(*engine);
  run_until(*engine, 6.0);
  // Exactly two, which also makes the indexing below valid. The setting comes first, so it is
  // already written when the scene is requested.
  ASSERT_EQ(events->size(), 2u) << *events;
  EXPECT_TRUE(testing_support::carries((*events)[0], {{"type", "setting"}, {"key", "firsttime"}, {"value", 1}}))
      << *events;
  EXPECT_TRUE(testing_support::carries((*events)[1], {{"type", "scene"}, {"name", "UserProfile"}})) << *events;
}

TEST(SplashScreen, AStopBeforeSixSecondsWritesNothing) {
  auto engine = testing_support::make_test_engine();
  engine->start();
  // The key is written at the end of the wait, so a game closed during the splash still counts as
  // a first start next time.
  run_until(*engine, 5.9);
  EXPECT_FALSE(engine->settings().has_key("firsttime"));
}

}  // namespace
