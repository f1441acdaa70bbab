// The minimap: a neighbourhood of the town round the bus, its roads drawn at
// their widths, north up with the top-down camera and heading up with the
// chase camera.

#include "game/gameplay/Minimap.h"

#include <algorithm>
#include <cmath>

#include "engine/render/camera.h"
#include "engine/render/shape.h"
#include "game/gameplay/RoadMap.h"
#include "sdk/vehicle/driving_camera.h"
#include "tests/game/gameplay/gameplay_scene.h"

namespace {

class Minimap : public gameplay_testing::LevelScene {
 protected:
  void TearDown() override {
    sdk::vehicle::set_camera_mode(sdk::vehicle::CameraMode::TopDown);
    LevelScene::TearDown();
  }
  engine::Camera& map() { return *object("MapCamera").get_component<engine::Camera>(); }
};

TEST_F(Minimap, ShowsAtLeastFourHundredMetresEachWayWithEveryRoadAtItsWidth) {
  start(4);
  const engine::ScreenRect inset = map().viewport_rect();
  EXPECT_GE(inset.w / map().pixels_per_metre(), 400.0f);
  EXPECT_GE(inset.h / map().pixels_per_metre(), 400.0f);
  const auto& roads = *object("Town").get_component<game::RoadMap>();
  const auto& marks = object("MapMarks");
  int lines = 0;
  for (const auto& child : marks.children())
    if (const auto* line = child->get_component<engine::Shape>();
        line != nullptr && child->name().starts_with("Road")) {
      ++lines;
      EXPECT_EQ(line->width, 16.0f);
      EXPECT_TRUE(map().draws_layer(line->layer));
      EXPECT_GE(line->layer, engine::kMapLayers) << "drawn on the map only";
    }
  EXPECT_EQ(lines, static_cast<int>(roads.roads.size() + roads.gatedRoads.size()));
  // Each building's block, under the roads.
  int blocks = 0;
  for (const auto& child : marks.children())
    if (child->name().starts_with("Block")) {
      const auto* block = child->get_component<engine::Shape>();
      ASSERT_NE(block, nullptr);
      EXPECT_TRUE(map().draws_layer(block->layer));
      EXPECT_GE(block->layer, engine::kMapLayers);
      ++blocks;
    }
  EXPECT_EQ(blocks, static_cast<int>(object("Town/Buildings").children().size()));
  // The way and the goal show on it, and the water under the roads.
  EXPECT_TRUE(map().draws_layer(object("MapMarks/Route").get_component<engine::Shape>()->layer));
  EXPECT_TRUE(map().draws_layer(object("MapMarks/Goal").get_component<engine::Shape>()->layer));
  const engine::Object& water = object("Town/River/Water");
  const auto* surface = water.get_component<engine::Shape>();
  if (surface == nullptr) surface = water.find_component_in_children<engine::Shape>();
  ASSERT_NE(surface, nullptr);
  EXPECT_TRUE(map().draws_layer(surface->layer));
}

TEST_F(Minimap, NorthUpWithTheTopDownCameraAndHeadingUpWithTheChaseCamera) {
  start(4);
  frames(30);
  EXPECT_EQ(object("MapCamera").rotation(), 0.0f);
  sdk::vehicle::set_camera_mode(sdk::vehicle::CameraMode::Chase);
  frames(2);
  // The bus's nose (+x in its own frame) points up the inset.
  const engine::Vec2 nose = bus().to_world({10, 0});
  const engine::Vec2 on_map = map().to_screen(nose) - map().to_screen(bus().position());
  EXPECT_NEAR(on_map.x, 0.0f, 0.5f);
  EXPECT_LT(on_map.y, -2.0f);
  sdk::vehicle::set_camera_mode(sdk::vehicle::CameraMode::TopDown);
  frames(2);
  EXPECT_EQ(object("MapCamera").rotation(), 0.0f);
}

}  // namespace
