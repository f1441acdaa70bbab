// The vehicle controller driving a bus on its body: top speed, steering,
// brakes, the hold of a high drag, and the controls that feed it.

#include "sdk/vehicle/vehicle_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine_api.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "sdk/vehicle/mobile_control_mode.h"
#include "sdk/vehicle/pedal.h"
#include "sdk/vehicle/steer_button.h"
#include "sdk/vehicle/steering_wheel.h"
#include "tests/support/test_engine.h"

namespace {

using sdk::vehicle::MobileControlMode;
using sdk::vehicle::VehicleController;
using sdk::vehicle::VehicleInput;
using testing_support::run_frames;

constexpr int kSecond = 60;  // frames

// The control mode is process-wide: every test leaves it as it found it.
class VehicleYard : public ::testing::Test {
 protected:
  void SetUp() override {
    e = testing_support::make_test_engine();
    e->load_scene_file_now(testing_support::fixture_scene("vehicle_yard"));
    bus = e->find("Bus");
    controller = bus->get_component<VehicleController>();
    body = bus->get_component<engine::RigidBody>();
  }
  void TearDown() override { sdk::vehicle::set_mobile_control_mode(MobileControlMode::SteeringWheel); }

  void show_controls() {
    e->find("UI")->set_active(true);
    run_frames(*e, 1);
  }
  float sideways_speed() const { return engine::dot(body->velocity(), engine::rotated({0.0f, 1.0f}, bus->rotation())); }

  std::unique_ptr<engine::Engine> e;
  engine::Object* bus = nullptr;
  VehicleController* controller = nullptr;
  engine::RigidBody* body = nullptr;
};

TEST_F(VehicleYard, ReachesItsTopSpeedAndTurnsTheWayItIsSteered) {
  show_controls();
  controller->set_autopilot_input({1.0f, 0.0f, 0.0f});
  run_frames(*e, 5 * kSecond);  // 12 m/s at 4 m/s^2 takes 3 s
  EXPECT_NEAR(controller->forward_speed(), 12.0f, 0.05f);
  EXPECT_LE(controller->forward_speed(), 12.01f);
  EXPECT_NEAR(bus->rotation(), 0.0f, 0.01f);

  controller->set_autopilot_input({1.0f, 0.0f, 1.0f});  // full right
  run_frames(*e, 1 * kSecond);
  const float after_right = bus->rotation();
  EXPECT_LT(after_right, -40.0f);  // clockwise, about 60 degrees/s
  EXPECT_GT(after_right, -65.0f);
  EXPECT_LT(std::abs(sideways_speed()), 1.0f);  // the tyres hold it in the turn
  EXPECT_NEAR(controller->forward_speed(), 12.0f, 0.5f);

  controller->set_autopilot_input({1.0f, 0.0f, -1.0f});  // full left
  run_frames(*e, 1 * kSecond);
  EXPECT_GT(bus->rotation(), after_right + 30.0f);
}

TEST_F(VehicleYard, BrakePedalStopsTheBusThenReversesUpToReverseSpeed) {
  show_controls();
  controller->set_autopilot_input({1.0f, 0.0f, 0.0f});
  run_frames(*e, 4 * kSecond);
  controller->set_autopilot_input({0.0f, 1.0f, 0.0f});
  run_frames(*e, 1 * kSecond + 10);  // 12 m/s at 10 m/s^2: stopped after 1.2 s
  EXPECT_LT(controller->forward_speed(), 0.6f);
  run_frames(*e, 3 * kSecond);  // held at a standstill, the brake reverses
  EXPECT_NEAR(controller->forward_speed(), -4.0f, 0.05f);
}

TEST_F(VehicleYard, DragTenHoldsTheBusAtAStopAgainstTheGasAndLowDragsRelease) {
  for (const float release : {0.01f, 0.0f}) {
    SCOPED_TRACE("released with drag " + std::to_string(release));
    SetUp();
    show_controls();
    controller->set_autopilot_input({1.0f, 0.0f, 0.0f});
    run_frames(*e, 4 * kSecond);
    body->set_drag(10.0f);  // a stop brakes the bus; the driver keeps the gas down
    run_frames(*e, 2 * kSecond);
    const engine::Vec2 stopped_at = bus->position();
    run_frames(*e, 5 * kSecond);
    EXPECT_LT((bus->position() - stopped_at).length(), 0.01f);

    body->set_drag(release);
    run_frames(*e, 2 * kSecond);
    EXPECT_GT(controller->forward_speed(), 7.5f);
  }
}

TEST_F(VehicleYard, DriverControlsWorkOnlyWhileTheDrivingUiIsShownAndTheBusIsNotHeld) {
  auto& keys = engine::Input::of(*e);
  keys.set_key("Up", true);
  run_frames(*e, 1 * kSecond);
  EXPECT_EQ(controller->input(), VehicleInput{});
  EXPECT_NEAR(body->velocity().length(), 0.0f, 1e-4f);

  show_controls();
  run_frames(*e, 1 * kSecond);
  EXPECT_EQ(controller->input().throttle, 1.0f);
  EXPECT_GT(controller->forward_speed(), 3.0f);

  body->set_kinematic(true);  // paused
  const engine::Vec2 held_at = bus->position();
  run_frames(*e, 1 * kSecond);
  EXPECT_EQ(bus->position(), held_at);
}

TEST_F(VehicleYard, OnScreenControlsOfEachModeSteerAndDrive) {
  show_controls();
  auto& pointer = engine::Input::of(*e);
  auto centre_of = [&](const char* path) {
    return e->find(path)->get_component<engine::UiElement>()->screen_rect().centre();
  };

  // Steering-wheel mode: the wheel is shown, the buttons hidden.
  EXPECT_TRUE(e->find("UI/Wheel")->active_self());
  EXPECT_FALSE(e->find("UI/Left")->active_self());
  const engine::Vec2 wheel = centre_of("UI/Wheel");
  pointer.pointer_pressed(wheel + engine::Vec2{80.0f, 0.0f});
  run_frames(*e, 1);
  pointer.pointer_moved(wheel + engine::Vec2{0.0f, 80.0f});  // a quarter turn clockwise
  run_frames(*e, 1);
  EXPECT_NEAR(controller->input().steer, 90.0f / 270.0f, 0.01f);
  const engine::Vec2 knob = e->find("UI/Wheel/Knob")->get_component<engine::UiElement>()->offset;
  EXPECT_NEAR(knob.x, 80.0f, 0.01f);  // on the rim, at the wheel's right
  EXPECT_NEAR(knob.y, 0.0f, 0.01f);
  pointer.pointer_released(wheel + engine::Vec2{0.0f, 80.0f});
  run_frames(*e, kSecond);  // let go, it turns back
  EXPECT_EQ(controller->input().steer, 0.0f);

  pointer.pointer_pressed(centre_of("UI/Gas"), 1);
  pointer.pointer_pressed(centre_of("UI/Brake"), 2);
  run_frames(*e, 1);
  EXPECT_EQ(controller->input(), (VehicleInput{1.0f, 1.0f, 0.0f}));
  pointer.pointer_released(centre_of("UI/Gas"), 1);
  pointer.pointer_released(centre_of("UI/Brake"), 2);

  // Touch-button mode: the buttons replace the wheel, also while shown.
  sdk::vehicle::set_mobile_control_mode(MobileControlMode::TouchButtons);
  run_frames(*e, 1);
  EXPECT_FALSE(e->find("UI/Wheel")->active_self());
  EXPECT_TRUE(e->find("UI/Left")->active_self());
  pointer.pointer_pressed(centre_of("UI/Left"), 3);
  run_frames(*e, 1);
  EXPECT_EQ(controller->input(), (VehicleInput{0.0f, 0.0f, -1.0f}));
  pointer.pointer_released(centre_of("UI/Left"), 3);
  pointer.pointer_pressed(centre_of("UI/Right"), 3);
  run_frames(*e, 1);
  EXPECT_EQ(controller->input(), (VehicleInput{0.0f, 0.0f, 1.0f}));
}

TEST_F(VehicleYard, ASecondFingerOnTheWheelTakesOverWithoutAJumpWhenTheFirstLetsGo) {
  show_controls();
  auto& pointer = engine::Input::of(*e);
  const engine::Vec2 wheel = e->find("UI/Wheel")->get_component<engine::UiElement>()->screen_rect().centre();
  pointer.pointer_pressed(wheel + engine::Vec2{0.0f, -80.0f}, 1);  // the top of the rim
  pointer.pointer_pressed(wheel + engine::Vec2{-80.0f, 0.0f}, 2);  // the left, a quarter turn away
  run_frames(*e, 1);
  pointer.pointer_moved(wheel + engine::Vec2{80.0f, 0.0f}, 1);  // finger 1 turns it a quarter clockwise
  run_frames(*e, 1);
  pointer.pointer_released(wheel + engine::Vec2{80.0f, 0.0f}, 1);
  run_frames(*e, 1);
  EXPECT_NEAR(controller->input().steer, 90.0f / 270.0f, 0.02f) << "finger 2 holds it where it was";
  pointer.pointer_moved(wheel + engine::Vec2{0.0f, -80.0f}, 2);  // finger 2 turns it another quarter
  run_frames(*e, 1);
  EXPECT_NEAR(controller->input().steer, 180.0f / 270.0f, 0.02f);
}

// The same hold turns the wheel the same at 60 and at 30 frames a second: a
// finger going round the rim, held still, let go; then a key held and let go.
TEST_F(VehicleYard, TheSameHoldTurnsTheWheelTheSameAtAnyFrameRate) {
  struct Turns {
    float turning, held, let_go, keyed, key_let_go;  // the wheel's drawn angle at each moment
    float steer_held;
  };
  auto hold = [&](double frame) {
    SetUp();
    show_controls();
    auto& input = engine::Input::of(*e);
    auto* wheel = e->find("UI/Wheel")->get_component<sdk::vehicle::SteeringWheel>();
    const engine::Vec2 centre = wheel->screen_rect().centre();
    // The finger's place t seconds after it went down on the top of the rim: 150 degrees a second for 1 s.
    auto finger = [&](double t) {
      const float a = engine::radians(static_cast<float>(-90.0 + 150.0 * std::min(t, 1.0)));
      return centre + engine::Vec2{80.0f * std::cos(a), 80.0f * std::sin(a)};
    };
    double t = 0.0;
    // What the finger does between two frames, the next frame sees.
    auto run_to = [&](double until, bool moving) {
      while (t + 1e-9 < until) {
        t += frame;
        if (moving) input.pointer_moved(finger(t));
        e->step_frame(frame);
      }
    };
    Turns turns{};
    input.pointer_pressed(finger(0.0));
    run_to(0.5, true);
    turns.turning = wheel->drawn_angle();
    run_to(1.5, true);
    turns.held = wheel->drawn_angle();
    turns.steer_held = controller->input().steer;
    input.pointer_released(finger(t));
    run_to(1.7, false);
    turns.let_go = wheel->drawn_angle();
    run_to(3.0, false);
    input.set_key("Right", true);
    run_to(3.2, false);
    turns.keyed = wheel->drawn_angle();
    input.set_key("Right", false);
    run_to(3.3, false);
    turns.key_let_go = wheel->drawn_angle();
    return turns;
  };
  const Turns fast = hold(1.0 / 60.0), slow = hold(1.0 / 30.0);
  EXPECT_NEAR(fast.held, 150.0f, 1.0f);
  EXPECT_NEAR(fast.steer_held, 150.0f / 270.0f, 0.01f);
  EXPECT_GT(fast.keyed, 100.0f);
  EXPECT_GT(fast.key_let_go, 0.0f);
  EXPECT_LT(fast.key_let_go, fast.keyed);
  const std::pair<const char*, std::pair<float, float>> moments[] = {
      {"turning", {fast.turning, slow.turning}},
      {"held", {fast.held, slow.held}},
      {"let go", {fast.let_go, slow.let_go}},
      {"key held", {fast.keyed, slow.keyed}},
      {"key let go", {fast.key_let_go, slow.key_let_go}}};
  for (const auto& [moment, angles] : moments) EXPECT_NEAR(angles.first, angles.second, 1.0f) << moment;
  EXPECT_NEAR(fast.steer_held, slow.steer_held, 0.005f);
}

// The mirror: a second camera on the bus with an inset viewport, shown and
// hidden by the game, looking back from behind the bus as it drives and turns.
TEST_F(VehicleYard, MirrorIsAnInsetRearViewThatFollowsTheBus) {
  EXPECT_EQ(engine::cameras_to_draw(*e).size(), 1u);
  e->find("Bus/Mirror")->set_active(true);
  const auto drawn = engine::cameras_to_draw(*e);
  ASSERT_EQ(drawn.size(), 2u);
  engine::Camera& mirror = *e->find("Bus/Mirror")->get_component<engine::Camera>();
  EXPECT_EQ(drawn[0], e->find("Driving")->get_component<engine::Camera>());
  EXPECT_EQ(drawn[1], &mirror);
  EXPECT_FALSE(mirror.full_screen());

  show_controls();
  controller->set_autopilot_input({1.0f, 0.0f, 0.6f});
  run_frames(*e, 4 * kSecond);
  const engine::Vec2 behind = bus->position() + engine::rotated({-12.0f, 0.0f}, bus->rotation());
  EXPECT_LT((mirror.view_position() - behind).length(), 0.01f);
  EXPECT_NEAR(mirror.view_rotation(), bus->rotation() + 180.0f, 0.01f);
  EXPECT_LT(bus->rotation(), -30.0f);

  e->find("Bus/Mirror")->set_active(false);
  EXPECT_EQ(engine::cameras_to_draw(*e).size(), 1u);
}

}  // namespace
