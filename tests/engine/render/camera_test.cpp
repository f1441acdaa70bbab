// Cameras: a mirrored inset swaps left and right; map marks only show
// through the cameras that list their layers.

#include "engine/render/camera.h"

#include <gtest/gtest.h>

#include "engine/core/object.h"
#include "tests/support/test_engine.h"

namespace {

TEST(Camera, AMirroredViewSwapsLeftAndRightAndMapsBackTheSameWay) {
  auto e = testing_support::make_test_engine();
  e->load_scene_file_now(testing_support::fixture_scene("empty"));
  engine::Object& o = e->active_scene().add_root("Eye");
  auto& cam = o.add_component<engine::Camera>();
  cam.zoom = 10;
  // The flip is measured from the middle of the viewport, which need not be at x = 0.
  const engine::Vec2 centre = cam.viewport_rect().centre();
  const engine::Vec2 plain = cam.to_screen({3, 1});
  cam.mirrored = true;
  const engine::Vec2 flipped = cam.to_screen({3, 1});
  // A point 30 pixels right of the centre must land 30 pixels left of it, at the same height.
  EXPECT_FLOAT_EQ(flipped.x - centre.x, -(plain.x - centre.x));
  EXPECT_FLOAT_EQ(flipped.y, plain.y);
  // to_world has to undo the flip as well, or x would come back with the wrong sign.
  const engine::Vec2 back = cam.to_world(flipped);
  EXPECT_NEAR(back.x, 3.0f, 1e-4f);
  EXPECT_NEAR(back.y, 1.0f, 1e-4f);
}

TEST(Camera, MapLayersShowOnlyThroughCamerasThatListThem) {
  engine::Camera view;
  EXPECT_TRUE(view.draws_layer(0));
  EXPECT_TRUE(view.draws_layer(engine::kMapLayers - 1));
  EXPECT_FALSE(view.draws_layer(engine::kMapLayers));
  engine::Camera map;
  // A list replaces the default range: layer 0, drawn by the camera above, is no longer drawn
  // here.
  map.layers = {3, engine::kMapLayers};
  EXPECT_TRUE(map.draws_layer(3));
  EXPECT_TRUE(map.draws_layer(engine::kMapLayers));
  EXPECT_FALSE(map.draws_layer(0));
}

}  // namespace
