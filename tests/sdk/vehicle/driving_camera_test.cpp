// The driving camera looks ahead of the moving bus, top-down or heading up.

#include "sdk/vehicle/driving_camera.h"

#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "game/gameplay/CameraChoice.h"
#include "tests/game/gameplay/gameplay_scene.h"

namespace {

class DrivingCamera : public gameplay_testing::LevelScene {
 protected:
  void TearDown() override {
    sdk::vehicle::set_camera_mode(sdk::vehicle::CameraMode::TopDown);
    LevelScene::TearDown();
  }
  engine::Object& view() { return object("DrivingCamera"); }
  void drive_east() {
    auto* body = bus().get_component<engine::RigidBody>();
    body->move_to({0.0f, -4.0f}, 0.0f);
    for (int i = 0; i < 120; ++i) {
      body->set_velocity({12.0f, 0.0f});
      frames(1);
    }
  }
};

TEST_F(DrivingCamera, TopDownItLooksAheadOfTheMovingBusNorthUp) {
  start(4);
  drive_east();
  const engine::Vec2 lead = view().position() - bus().position();
  EXPECT_GT(lead.x, 8.0f) << "the road ahead shows";
  EXPECT_NEAR(lead.y, 0.0f, 1.0f);
  EXPECT_FLOAT_EQ(view().rotation(), 0.0f);
}

TEST_F(DrivingCamera, TheChaseViewTurnsHeadingUpAndTheChoiceIsKept) {
  start(4);
  object("GameManager").get_component<game::CameraChoice>()->Chase();
  EXPECT_EQ(engine_->settings().get_int("MyCamera"), 1);
  drive_east();
  EXPECT_NEAR(view().rotation(), bus().rotation() - 90.0f, 0.5f);
  // Heading up: the bus sits below the centre of the screen.
  const auto* cam = view().get_component<engine::Camera>();
  EXPECT_GT(cam->to_screen(bus().position()).y, cam->viewport_rect().centre().y + 100.0f);
  sdk::vehicle::set_camera_mode(sdk::vehicle::CameraMode::TopDown);
  engine_->load_scene("GameManager");  // the stored choice is put back at the scene's start
  frames(2);
  EXPECT_EQ(sdk::vehicle::camera_mode(), sdk::vehicle::CameraMode::Chase);
}

}  // namespace
