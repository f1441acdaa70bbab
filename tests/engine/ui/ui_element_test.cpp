// Where widgets land: placed in the nearest parent widget, which can come
// later than the widget itself.

#include "engine/ui/ui_element.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/ui/panel.h"
#include "tests/support/test_engine.h"

namespace {

// Puts a widget under an object that is not one, then makes that object a widget as well, and
// checks that the child's rectangle follows. No frame runs in between, so parent and place must be
// right whenever they are asked for.
TEST(UiElement, AWidgetGivenToAParentLaterPlacesTheChildrenFromThen) {
  engine::set_ui_screen_size(engine::kReferenceScreen);
  auto e = testing_support::make_test_engine();
  e->load_scene_file_now(testing_support::fixture_scene("looping_sound"));
  engine::Object& holder = *e->find("Hum");
  auto& badge = holder.add_child("Badge").add_component<engine::Panel>();
  badge.anchor_point = {0, 0};
  badge.offset = {10, 10};
  badge.size = {20, 20};
  EXPECT_EQ(badge.parent_element(), nullptr);
  EXPECT_FLOAT_EQ(badge.screen_rect().x, 10);

  auto& frame = holder.add_component<engine::Panel>();
  frame.anchor_point = {0, 0};
  frame.offset = {100, 50};
  frame.size = {300, 200};
  EXPECT_EQ(badge.parent_element(), &frame);
  const engine::ScreenRect r = badge.screen_rect();
  // The offsets add up from the frame's top-left corner: 100 + 10 across and 50 + 10 down.
  EXPECT_FLOAT_EQ(r.x, 110);
  EXPECT_FLOAT_EQ(r.y, 60);
  frame.offset = {0, 0};
  EXPECT_FLOAT_EQ(badge.screen_rect().x, 10) << "the parent's place is read again";
}

}  // namespace
