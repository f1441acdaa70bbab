// Shapes placed from the table of their objects stand exactly where their
// objects' own transforms put them, frame after frame, as transforms and
// layers change.

#include "engine/render/shape_placement.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "engine/render/shape.h"
#include "tests/support/test_engine.h"

namespace {

void expect_same(engine::Vec2 got, engine::Vec2 want, const char* what) {
  EXPECT_EQ(got.x, want.x) << what;
  EXPECT_EQ(got.y, want.y) << what;
}

TEST(ShapePlacement, PlacesShapesWhereTheirObjectsTransformsPutThemFrameAfterFrame) {
  auto e = testing_support::make_test_engine();
  e->load_scene_file_now(testing_support::fixture_scene("empty"));
  engine::Object& town = e->active_scene().add_root("Town");
  town.local() = {{5.5f, -3.25f}, 30.0f, {2.0f, -1.0f}};
  engine::Object& block = town.add_child("Block");
  block.local() = {{1.0f, 2.0f}, -47.5f, {0.5f, 3.0f}};
  engine::Object& house = block.add_child("House");
  house.local() = {{-0.75f, 0.125f}, 12.0f, {1.5f, 1.5f}};
  auto& roof = house.add_component<engine::Shape>();
  roof.kind = engine::Shape::Kind::Polygon;
  roof.points = {{-1, 0}, {1, 0}, {0, 2}};
  roof.layer = 3;
  auto& lawn = town.add_component<engine::Shape>();
  lawn.size = {4, 2};
  lawn.layer = 1;

  engine::ShapePlacement placement;
  placement.set_shapes({&lawn, &roof});
  const engine::Vec2 corners[] = {{-1, 0}, {1, 0}, {0, 2}, {2, -1}};
  auto check = [&](const std::vector<const engine::Shape*>& order) {
    const auto& placed = placement.place();
    ASSERT_EQ(placed.size(), order.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
      const engine::Shape& s = *order[i];
      const engine::Object& o = s.object();
      SCOPED_TRACE(o.name());
      EXPECT_EQ(placed[i].shape, &s);
      EXPECT_EQ(placed[i].layer, s.layer);
      expect_same(placed[i].centre, o.position(), "centre");
      const engine::Vec2 scale = o.world_scale();
      EXPECT_EQ(placed[i].grow, std::max(std::abs(scale.x), std::abs(scale.y)));
      for (engine::Vec2 p : corners) expect_same(placement.to_world(placed[i], p), o.to_world(p), "corner");
    }
  };
  check({&lawn, &roof});
  // The next frame: the block turns and grows, the house moves, the lawn is
  // drawn over the roof now.
  block.local().rotation = 101.0f;
  block.local().scale = {-2.0f, 0.25f};
  house.local().position = {7.0f, -9.5f};
  lawn.layer = 5;
  check({&roof, &lawn});
  // And back to no turn at all.
  block.local().rotation = 0.0f;
  check({&roof, &lawn});
}

}  // namespace
