// Shapes placed from the table of their objects stand exactly where their
// objects' own transforms put them, frame after frame, as transforms and
// layers change.

#include "engine/render/shape_placement.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/object.h"
#include "engine/render/frame_key.h"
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

// A shape seen unchanged keeps last frame's placement and its change stamp;
// a change to its fields, its object or any object above it places it again
// (where its objects now put it) and renews the stamp of it alone, and the
// frame's key differs for that frame only. A new list of the same shapes
// changes nothing.
TEST(ShapePlacement, AShapeSeenUnchangedKeepsItsPlaceAndAChangeToItOrAboveItPlacesItAgain) {
  auto e = testing_support::make_test_engine();
  e->load_scene_file_now(testing_support::fixture_scene("empty"));
  engine::Object& town = e->active_scene().add_root("Town");
  town.local() = {{5.5f, -3.25f}, 30.0f, {2.0f, -1.0f}};
  engine::Object& house = town.add_child("House");
  house.local() = {{-0.75f, 0.125f}, 12.0f, {1.5f, 1.5f}};
  auto& roof = house.add_component<engine::Shape>();
  roof.kind = engine::Shape::Kind::Polygon;
  roof.points = {{-1, 0}, {1, 0}, {0, 2}};
  auto& lawn = town.add_component<engine::Shape>();
  engine::Object& tree = e->active_scene().add_root("Tree");
  auto& crown = tree.add_component<engine::Shape>();
  crown.kind = engine::Shape::Kind::Circle;

  engine::ShapePlacement placement;
  placement.set_shapes({&lawn, &roof, &crown});
  engine::FrameKey key;
  auto frame = [&] {
    placement.place();
    key.begin();
    placement.write_key(key);
    return !key.same_as_last();
  };
  // Which shapes the last place() saw change, each checked where its objects put it.
  auto changed = [&] {
    std::vector<const engine::Shape*> seen;
    for (const auto& p : placement.placed()) {
      SCOPED_TRACE(p.shape->object().name());
      expect_same(p.centre, p.shape->object().position(), "centre");
      expect_same(placement.to_world(p, {1, 2}), p.shape->object().to_world({1, 2}), "point");
      const engine::Vec2 scale = p.shape->object().world_scale();
      EXPECT_EQ(p.grow, std::max(std::abs(scale.x), std::abs(scale.y)));
      EXPECT_EQ(p.outline_width, p.shape->outline_width);
      EXPECT_EQ(p.opaque_fill,
                p.shape->kind == engine::Shape::Kind::Rectangle && p.shape->picture.empty() && p.shape->color.a == 255);
      if (p.shape == &crown) {
        EXPECT_EQ(p.reach, crown.radius * p.grow);
      }
      if (p.changed == placement.stamp()) seen.push_back(p.shape);
    }
    return seen;
  };
  EXPECT_TRUE(frame());
  EXPECT_EQ(changed().size(), 3u) << "all new";
  EXPECT_FALSE(frame());
  EXPECT_TRUE(changed().empty());

  using Shapes = std::vector<const engine::Shape*>;
  const struct {
    const char* what;
    std::function<void()> change;
    Shapes moved;
  } cases[] = {
      {"the town moved", [&] { town.local().position.x += 0.5f; }, {&lawn, &roof}},
      {"the town grew",
       [&] {
         town.local().scale = {3.0f, 3.0f};
       },
       {&lawn, &roof}},
      {"the house turned", [&] { house.local().rotation = -80.0f; }, {&roof}},
      {"the tree grew",
       [&] {
         tree.local().scale = {4.0f, 4.0f};
       },
       {&crown}},
      {"the crown's radius", [&] { crown.radius = 2.0f; }, {&crown}},
      {"the roof's points",
       [&] {
         roof.points[2] = {0, 3};
       },
       {&roof}},
      {"the lawn's picture", [&] { lawn.picture = "grass.png"; }, {&lawn}},
      {"the lawn's slice", [&] { lawn.slice.repeat_across = true; }, {&lawn}},
      {"the roof's colour", [&] { roof.color.a = 100; }, {&roof}},
      {"the crown's outline", [&] { crown.outline_width = 2.0f; }, {&crown}},
      {"a rotation of -0 for 0", [&] { tree.local().rotation = -0.0f; }, {&crown}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_TRUE(frame());
    EXPECT_EQ(changed(), c.moved);
    EXPECT_FALSE(frame()) << "then nothing";
    EXPECT_TRUE(changed().empty());
  }

  // The scene's structure changed elsewhere: the same shapes are given again.
  placement.set_shapes({&lawn, &roof, &crown});
  EXPECT_FALSE(frame());
  EXPECT_TRUE(changed().empty());
  // Without the crown: the frame differs, though no shape changed.
  placement.set_shapes({&lawn, &roof});
  EXPECT_TRUE(frame());
  EXPECT_TRUE(changed().empty());
  EXPECT_FALSE(frame());
}

}  // namespace
