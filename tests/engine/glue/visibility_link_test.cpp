// Linked objects are shown exactly while their sources are.

#include "engine/glue/visibility_link.h"

#include <gtest/gtest.h>

#include "tests/support/test_engine.h"

namespace {

TEST(VisibilityLink, EachTargetIsShownExactlyWhileItsSourceIs) {
  auto engine = testing_support::make_test_engine();
  engine->load_scene_file_now(testing_support::fixture_scene("widgets_by_themselves"));
  auto shown = [&](const char* path) { return engine->find(path)->active_self(); };
  // No frame has run yet, so the link must already have set its targets while the scene was
  // loading.
  EXPECT_TRUE(shown("Specs/Bus0")) << "from the moment the link is switched on";
  EXPECT_FALSE(shown("Specs/Bus1"));

  // Both sources are swapped at once, and one frame runs before the check, which leaves the link
  // free to update during the frame.
  engine->find("Showroom/Bus0")->set_active(false);
  engine->find("Showroom/Bus1")->set_active(true);
  testing_support::run_frames(*engine, 1);
  EXPECT_FALSE(shown("Specs/Bus0"));
  EXPECT_TRUE(shown("Specs/Bus1"));
}

}  // namespace
