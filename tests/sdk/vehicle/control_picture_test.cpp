// The driving controls look as they act: the wheel drawn at the steering
// input, pedals and steering buttons pressed whatever works them, and the
// speedometer reading the driven bus.

#include "engine/input/input.h"
#include "engine/ui/label.h"
#include "sdk/vehicle/mobile_control_mode.h"
#include "sdk/vehicle/pedal.h"
#include "sdk/vehicle/speedometer.h"
#include "sdk/vehicle/steer_button.h"
#include "sdk/vehicle/steering_wheel.h"
#include "sdk/vehicle/vehicle_controller.h"
#include "tests/game/gameplay/gameplay_scene.h"

namespace {

using sdk::vehicle::MobileControlMode;

// Tests here set the control mode, which outlives the scene, so TearDown puts the steering wheel
// back for whichever test runs next.
class ControlLooks : public gameplay_testing::LevelScene {
 protected:
  void TearDown() override {
    sdk::vehicle::set_mobile_control_mode(MobileControlMode::SteeringWheel);
    LevelScene::TearDown();
  }
  template <class T>
  T& control(const std::string& name) {
    // The steering controls sit one level deeper than the rest: "Wheel" becomes
    // Canvas/DrivingControls/Steering/Wheel, while "Gas" becomes Canvas/DrivingControls/Gas. A new
    // steering control has to be added to this list to be found.
    const bool steering = name == "Wheel" || name == "Left" || name == "Right";
    return *object("Canvas/DrivingControls/" + std::string(steering ? "Steering/" : "") + name).get_component<T>();
  }
  engine::Input& input() { return engine::Input::of(*engine_); }
};

TEST_F(ControlLooks, TheWheelIsDrawnTurnedAsFarAsTheSteeringInputAndBack) {
  sdk::vehicle::set_mobile_control_mode(MobileControlMode::SteeringWheel);
  start(4);
  auto& wheel = control<sdk::vehicle::SteeringWheel>("Wheel");
  EXPECT_FLOAT_EQ(wheel.drawn_angle(), 0.0f);
  input().set_key("Right", true);
  // Few enough frames to catch the wheel on its way, between zero and its limit.
  frames(10);
  EXPECT_GT(wheel.drawn_angle(), 0.0f);
  EXPECT_LT(wheel.drawn_angle(), wheel.max_angle) << "it turns, it does not jump";
  frames(60);
  // The comparison is all but exact, so the wheel has to arrive at its limit and stop there, not
  // merely come close.
  EXPECT_FLOAT_EQ(wheel.drawn_angle(), wheel.max_angle);
  input().set_key("Right", false);
  // Right is let go and Left held with no frame between, so the wheel crosses its whole sweep,
  // twice the way of the first turn. Hence 90 frames.
  input().set_key("Left", true);
  frames(90);
  EXPECT_FLOAT_EQ(wheel.drawn_angle(), -wheel.max_angle);
  input().set_key("Left", false);
  frames(90);
  EXPECT_FLOAT_EQ(wheel.drawn_angle(), 0.0f);
}

// One row: a single input and the one control that must look pressed for it. Exactly one of key
// and pointer_on is set, as the trace text falls back on pointer_on when key is null.
struct PressCase {
  MobileControlMode mode;
  const char* key;         // held, or nullptr
  const char* pointer_on;  // a control pressed with the mouse, or nullptr
  const char* looks_pressed;
};

TEST_F(ControlLooks, PressedLooksFollowWhateverWorksTheControl) {
  const PressCase cases[] = {
      {MobileControlMode::SteeringWheel, "Up", nullptr, "Gas"},
      {MobileControlMode::SteeringWheel, "S", nullptr, "Brake"},
      {MobileControlMode::SteeringWheel, nullptr, "Brake", "Brake"},
      {MobileControlMode::TouchButtons, "Left", nullptr, "Left"},
      {MobileControlMode::TouchButtons, nullptr, "Right", "Right"},
      {MobileControlMode::TouchButtons, "D", nullptr, "Right"},
  };
  for (const PressCase& c : cases) {
    SCOPED_TRACE(std::string(c.key ? c.key : c.pointer_on));
    sdk::vehicle::set_mobile_control_mode(c.mode);
    // The level starts afresh for every row, after the mode is set, so no press or mode of an
    // earlier row shows in this one.
    start(4);
    frames(1);
    if (c.key != nullptr) input().set_key(c.key, true);
    if (c.pointer_on != nullptr)
      input().pointer_pressed(control<sdk::vehicle::ControlPicture>(c.pointer_on).screen_rect().centre());
    frames(2);
    // All four are looked at in every row, so an input that also presses a neighbour fails, as
    // does one that presses nothing.
    for (const char* name : {"Gas", "Brake", "Left", "Right"}) {
      const auto& looks = control<sdk::vehicle::ControlPicture>(name);
      const bool pressed = std::string(name) == c.looks_pressed;
      EXPECT_EQ(looks.shown_pressed(), pressed) << name;
      // Each is drawn from a picture of its own while held.
      ASSERT_FALSE(looks.pressed_image.empty()) << name;
      // This holds both ways: the pressed picture shows while held and must not show otherwise. An
      // empty pressed_image could match an empty image, which is why it is ruled out first.
      EXPECT_EQ(looks.image == looks.pressed_image, pressed) << name << " shows " << looks.image;
    }
    const auto& held = control<sdk::vehicle::ControlPicture>(c.looks_pressed);
    // Lets go of keys and pointer alike, so rows of either kind end the same way.
    input().release_all();
    frames(2);
    EXPECT_FALSE(held.shown_pressed()) << "let go";
    EXPECT_NE(held.image, held.pressed_image) << "let go, its own picture is back";
    EXPECT_EQ(held.color, (engine::Color{255, 255, 255, 255})) << "drawn untinted, pressed or not";
  }
}

TEST_F(ControlLooks, TheSpeedometerReadsTheDrivenBusInKilometresAnHour) {
  start(4);
  frames(2);
  const auto& meter = *object("Canvas/DrivingControls/Speedometer/Speed").get_component<sdk::vehicle::Speedometer>();
  const auto& needle = *object("Canvas/DrivingControls/Speedometer/Needle").get_component<engine::UiElement>();
  EXPECT_FLOAT_EQ(needle.rotation, meter.min_angle) << "at a standstill";
  input().set_key("Up", true);
  frames(120);
  const auto& controller = *bus().get_component<sdk::vehicle::VehicleController>();
  EXPECT_GT(meter.shown_speed(), 10);
  // Metres a second times 3.6 gives kilometres an hour: 10 m/s reads 36. The tolerance of 1 leaves
  // room for a rounded reading.
  EXPECT_NEAR(meter.shown_speed(), controller.forward_speed() * 3.6f, 1.0f);
  EXPECT_EQ(object("Canvas/DrivingControls/Speedometer/Speed").get_component<engine::Label>()->text(),
            std::to_string(meter.shown_speed()));
  // The dial's needle: the same share of its sweep as of the bus's top speed.
  const float share = controller.forward_speed() / controller.top_speed;
  // The share is kept off both ends of the dial, so a needle stuck at min_angle or max_angle
  // cannot pass the check below. A share of 0.5 puts it midway between the two.
  EXPECT_GT(share, 0.2f);
  EXPECT_LT(share, 1.0f);
  EXPECT_NEAR(needle.rotation, meter.min_angle + share * (meter.max_angle - meter.min_angle), 0.5f);
}

}  // namespace
