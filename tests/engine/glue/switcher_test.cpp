/*
 * Applies the Switcher on Panel in a loaded scene and checks that Panel goes and the wheel
 * appears, then brings Panel back through Show.
 */
#include "engine/glue/switcher.h"

#include <gtest/gtest.h>

#include "tests/support/test_engine.h"

namespace {

TEST(Switcher, ApplyHidesItsListThenShowsItsList) {
  auto engine = testing_support::make_test_engine();
  engine->load_scene_file_now(testing_support::fixture_scene("switcher"));
  auto& switcher = *engine->find("Panel")->get_component<engine::Switcher>();
  ASSERT_TRUE(engine->call_operation(switcher, "Apply"));
  EXPECT_FALSE(engine->find("Panel")->active_self());
  EXPECT_TRUE(engine->find("UI/Wheel")->active_in_hierarchy());
  // Panel is inactive by now, so the operation must also work on a hidden object's component.
  ASSERT_TRUE(engine->call_operation(switcher, "Show"));
  EXPECT_TRUE(engine->find("Panel")->active_self());
}

}  // namespace
