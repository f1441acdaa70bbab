#pragma once
// The vehicle controller: drives the bus on the RigidBody of its object, in
// every physics step, from the driver's controls.
//
// Handling, per bus (scene fields): "topSpeed" and "reverseSpeed" (m/s),
// "acceleration" and "brakeDeceleration" (m/s^2), "coastDeceleration" (m/s^2
// when neither pedal is pressed), "turnRate" (degrees/s at full lock),
// "fullTurnSpeed" (m/s from which the full turn rate applies; below it the
// bus turns slower, as a real one does), "grip" (the sideways slide, m/s^2,
// the tyres can cancel: beyond it the bus skids), "steerResponse" (1/s),
// "holdDrag" (a body drag at or above which the bus counts as held by its
// brakes: the engine gives no drive, so a stop holds it), "offRoadSpeed"
// (m/s, the most it makes off the road: on grass or a verge, as the game
// says with set_off_road) and "offRoadSlowdown" (m/s^2 down to it).
//
// Controls: the keyboard (Up/W gas, Down/S brake and reverse, Left/A and
// Right/D steer, when "keyboard" is true, with a gamepad's left stick and
// right and left triggers) and the on-screen controls named in
// "steeringWheel", "gasPedal", "brakePedal", "leftButton", "rightButton", each
// used in its mobile control mode. When "controls" names an object (the
// driving UI), the driver's controls work only while it is shown.
//
// The bus faces along its local +x axis.

#include <optional>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/physics/physics_world.h"
#include "sdk/vehicle/vehicle_input.h"

namespace engine {
class RigidBody;
class TypeRegistry;
}  // namespace engine

namespace sdk::vehicle {

class SteeringWheel;
class Pedal;
class SteerButton;

class VehicleController : public engine::Component, public engine::PhysicsStepListener {
 public:
  float top_speed = 14.0f;
  float reverse_speed = 4.0f;
  float acceleration = 4.0f;
  float brake_deceleration = 10.0f;
  float coast_deceleration = 0.6f;
  float turn_rate = 60.0f;
  float full_turn_speed = 4.0f;
  float grip = 25.0f;
  float steer_response = 8.0f;
  float hold_drag = 5.0f;
  float off_road_speed = 5.0f;
  float off_road_slowdown = 6.0f;
  bool keyboard = true;

  engine::Ref<engine::Object> controls;
  engine::Ref<SteeringWheel> steering_wheel;
  engine::Ref<Pedal> gas_pedal;
  engine::Ref<Pedal> brake_pedal;
  engine::Ref<SteerButton> left_button;
  engine::Ref<SteerButton> right_button;

  // An autopilot drives with the same controls: its input adds to the
  // driver's, under the same rules ("controls" shown), until cleared.
  void set_autopilot_input(VehicleInput input) { autopilot_ = input; }
  void clear_autopilot_input() { autopilot_.reset(); }
  const std::optional<VehicleInput>& autopilot_input() const { return autopilot_; }

  // Off the road (grass, a verge): the top speed drops to "offRoadSpeed".
  void set_off_road(bool off_road) { off_road_ = off_road; }
  bool off_road() const { return off_road_; }

  // What the controls ask for now (zero while "controls" is hidden).
  VehicleInput input() const;
  // The one being driven among several buses: the first enabled on an active object.
  static VehicleController* driven(const engine::RefList<VehicleController>& vehicles);

  // Speed along the bus's heading, m/s (negative when reversing).
  float forward_speed() const;

  // For the bus's looks: the steering asked for (-1 full left .. 1 full
  // right), and whether the brakes are on (the brake pedal while rolling
  // forward, or the bus held at a stop).
  float steering() const { return input().steer; }
  bool braking() const;

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
  void before_physics_step(float step_seconds) override;
  // The controls look as the input makes them act: pedals pressed, steering
  // buttons held, the wheel turned.
  void on_late_update() override;

  static void describe(engine::TypeRegistry& types);

 private:
  void stop_listening();

  std::optional<VehicleInput> autopilot_;
  bool off_road_ = false;
  engine::PhysicsWorld* listening_to_ = nullptr;
};

}  // namespace sdk::vehicle
