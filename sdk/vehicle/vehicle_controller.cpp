/*
 * Drives a rigid body from merged driver controls in each physics step. While enabled, the
 * component listens to the physics world, which calls before_physics_step. That step takes one
 * VehicleInput from input(), splits the velocity into parts along and across the heading, and
 * applies grip, engine, brakes and steering in turn. The late update reads the same merged input,
 * so on-screen controls also light up for keys or the autopilot. Forces are worked out as speed
 * changes and scaled by mass, so the tuning fields hold for a bus of any weight.
 */
#include "sdk/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine_api.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "sdk/vehicle/mobile_control_mode.h"
#include "sdk/vehicle/pedal.h"
#include "sdk/vehicle/steer_button.h"
#include "sdk/vehicle/steering_wheel.h"

namespace sdk::vehicle {

namespace {

// Below this forward speed the brake pedal reverses instead of braking.
constexpr float kReverseBelowSpeed = 0.5f;

VehicleInput keyboard_input(const engine::Input& keys) {
  VehicleInput in;
  if (keys.key_down("Up") || keys.key_down("W")) in.throttle = 1.0f;
  if (keys.key_down("Down") || keys.key_down("S")) in.brake = 1.0f;
  if (keys.key_down("Left") || keys.key_down("A")) in.steer -= 1.0f;
  if (keys.key_down("Right") || keys.key_down("D")) in.steer += 1.0f;
  // A gamepad: the left stick steers, the right trigger drives, the left brakes.
  in.steer += keys.axis("LeftX");
  in.throttle = std::max(in.throttle, keys.axis("RightTrigger"));
  in.brake = std::max(in.brake, keys.axis("LeftTrigger"));
  return in;
}

// Folds an unset reference and a hidden or disabled control into null, so callers need one test.
template <class T>
T* shown(const engine::Ref<T>& control) {
  T* c = control.raw();
  return c != nullptr && c->active_and_enabled() ? c : nullptr;
}

}  // namespace

void VehicleController::describe(engine::TypeRegistry& types) {
  types.add<VehicleController>("VehicleController")
      .field("topSpeed", &VehicleController::top_speed)
      .field("reverseSpeed", &VehicleController::reverse_speed)
      .field("acceleration", &VehicleController::acceleration)
      .field("brakeDeceleration", &VehicleController::brake_deceleration)
      .field("coastDeceleration", &VehicleController::coast_deceleration)
      .field("turnRate", &VehicleController::turn_rate)
      .field("fullTurnSpeed", &VehicleController::full_turn_speed)
      .field("grip", &VehicleController::grip)
      .field("steerResponse", &VehicleController::steer_response)
      .field("holdDrag", &VehicleController::hold_drag)
      .field("offRoadSpeed", &VehicleController::off_road_speed)
      .field("offRoadSlowdown", &VehicleController::off_road_slowdown)
      .field("keyboard", &VehicleController::keyboard)
      .field("controls", &VehicleController::controls)
      .field("steeringWheel", &VehicleController::steering_wheel)
      .field("gasPedal", &VehicleController::gas_pedal)
      .field("brakePedal", &VehicleController::brake_pedal)
      .field("leftButton", &VehicleController::left_button)
      .field("rightButton", &VehicleController::right_button);
}

void VehicleController::on_enable() {
  // Dropping any earlier registration first keeps this component from being listed twice.
  stop_listening();
  if (engine::PhysicsWorld* world = engine::PhysicsWorld::of(engine())) {
    world->add_step_listener(*this);
    listening_to_ = world;
  }
}

void VehicleController::on_disable() { stop_listening(); }

void VehicleController::on_destroy() { stop_listening(); }

// Removes the listener from the world that was remembered, not one looked up afresh. Clearing the
// pointer makes repeated calls harmless, as when disable is followed by destroy.
void VehicleController::stop_listening() {
  if (listening_to_ != nullptr) listening_to_->remove_step_listener(*this);
  listening_to_ = nullptr;
}

// An unset "controls" does not block input, while a hidden one silences the autopilot too. Each +
// clamps at once, so the order matters: keyboard left and left button give -1, not -2, and the
// right button then brings the sum to 0.
VehicleInput VehicleController::input() const {
  if (engine::Object* ui = controls.raw(); ui != nullptr && !ui->active_in_hierarchy()) return {};
  VehicleInput in;
  if (keyboard)
    if (const auto* keys = engine().module<engine::Input>()) in = in + keyboard_input(*keys);
  if (const Pedal* gas = shown(gas_pedal); gas != nullptr && gas->pressed()) in = in + VehicleInput{1.0f, 0.0f, 0.0f};
  if (const Pedal* brake = shown(brake_pedal); brake != nullptr && brake->pressed())
    in = in + VehicleInput{0.0f, 1.0f, 0.0f};
  if (const SteeringWheel* wheel = shown(steering_wheel); wheel != nullptr)
    in = in + VehicleInput{0.0f, 0.0f, wheel->steer()};
  if (const SteerButton* left = shown(left_button); left != nullptr && left->pressed())
    in = in + VehicleInput{0.0f, 0.0f, -1.0f};
  if (const SteerButton* right = shown(right_button); right != nullptr && right->pressed())
    in = in + VehicleInput{0.0f, 0.0f, 1.0f};
  if (autopilot_) in = in + *autopilot_;
  return in;
}

void VehicleController::on_late_update() {
  const VehicleInput in = input();
  // The pedal is reached through raw() so that a hidden one is still told it is not pressed.
  if (Pedal* gas = gas_pedal.raw()) gas->show_pressed(shown(gas_pedal) != nullptr && in.throttle > 0.0f);
  if (Pedal* brake = brake_pedal.raw()) brake->show_pressed(shown(brake_pedal) != nullptr && in.brake > 0.0f);
  const bool touch = mobile_control_mode() == MobileControlMode::TouchButtons;
  if (SteerButton* left = left_button.raw()) left->show_pressed(touch && shown(left_button) && in.steer < 0.0f);
  if (SteerButton* right = right_button.raw()) right->show_pressed(touch && shown(right_button) && in.steer > 0.0f);
  if (SteeringWheel* wheel = shown(steering_wheel); wheel != nullptr && wheel->in_use()) wheel->show_steer(in.steer);
}

VehicleController* VehicleController::driven(const engine::RefList<VehicleController>& vehicles) {
  // List order decides between several enabled buses; empty slots are skipped.
  for (VehicleController* v : vehicles.raw_all())
    if (v != nullptr && v->active_and_enabled()) return v;
  return nullptr;
}

float VehicleController::forward_speed() const {
  const auto* body = object().get_component<engine::RigidBody>();
  if (body == nullptr) return 0.0f;
  // The dot product drops sideways motion: at rotation 0, a velocity of (3, 4) gives 3.
  return engine::dot(body->velocity(), engine::rotated({1.0f, 0.0f}, object().rotation()));
}

bool VehicleController::braking() const {
  const auto* body = object().get_component<engine::RigidBody>();
  // A held bus counts as braking whatever the pedals do. Otherwise the speed test matches the
  // physics step, so a pedal that reverses does not count.
  if (body != nullptr && body->drag() >= hold_drag) return true;
  return input().brake > 0.0f && forward_speed() > kReverseBelowSpeed;
}

void VehicleController::before_physics_step(float dt) {
  auto* body = object().get_component<engine::RigidBody>();
  // Written as !(dt > 0) so that NaN is refused along with zero; the engine force below divides by
  // dt.
  if (body == nullptr || body->body() == nullptr || body->kinematic() || body->static_ || !(dt > 0.0f)) return;
  const VehicleInput in = input();
  const float mass = body->mass();
  const float heading = object().rotation();
  const engine::Vec2 forward = engine::rotated({1.0f, 0.0f}, heading);
  const engine::Vec2 right = engine::rotated({0.0f, -1.0f}, heading);
  const engine::Vec2 velocity = body->velocity();
  const float speed = engine::dot(velocity, forward);
  const float slide = engine::dot(velocity, right);

  // Tyres grip sideways: cancel the slide, up to what they can hold.
  const float grip_change = std::clamp(-slide, -grip * dt, grip * dt);
  // With grip 25 and a step of 0.02 s the tyres cancel up to 0.5 m/s: a slide of 0.3 goes at once,
  // a slide of 2 drops to 1.5.
  body->add_impulse(right * (mass * grip_change));

  // The brake pedal brakes while rolling forward and reverses at a standstill.
  float drive = in.throttle;
  // With both pedals down, engine and brake both act above 0.5 m/s; at or below it the gas wins
  // and the brake does nothing.
  float braking = 0.0f;
  if (in.brake > 0.0f) {
    if (speed > kReverseBelowSpeed)
      braking = in.brake;
    else if (in.throttle <= 0.0f)
      drive = -in.brake;
  }
  // A bus held by a high drag (at a stop, at a toll) gets no drive.
  if (body->drag() >= hold_drag) drive = 0.0f;

  // Engine: a force along the heading, up to the top speed either way (off
  // the road, the off-road speed).
  const float top = off_road_ ? std::min(top_speed, off_road_speed) : top_speed;
  // The change is capped at what is left to the limit. At 13.95 m/s with a top of 14, full gas
  // over 0.02 s would add 0.08 but gets 0.05.
  float wanted_change = 0.0f;
  if (drive > 0.0f && speed < top)
    wanted_change = std::min(acceleration * drive * dt, top - speed);
  else if (drive < 0.0f && speed > -reverse_speed)
    wanted_change = std::max(acceleration * drive * dt, -reverse_speed - speed);
  // Dividing by dt turns the speed change into a force that yields it over the whole step.
  if (wanted_change != 0.0f) body->add_force(forward * (mass * wanted_change / dt));

  // Brakes, and a gentle slowdown when coasting; never past a standstill.
  float slowing = braking * brake_deceleration;
  if (drive == 0.0f && braking == 0.0f) slowing += coast_deceleration;
  // Grass drags a bus down to the speed it can make there.
  if (off_road_ && std::abs(speed) > off_road_speed) slowing += off_road_slowdown;
  if (slowing > 0.0f && speed != 0.0f) {
    // Taking no more than the current speed keeps slowing from pushing the bus the other way.
    const float change = std::min(slowing * dt, std::abs(speed));
    body->add_impulse(forward * (-std::copysign(change, speed) * mass));
  }

  // Steering: the turn rate grows with speed up to fullTurnSpeed, and turns
  // the other way when reversing; the body's angular drag settles the rest.
  const float speed_factor = full_turn_speed > 0.0f ? std::clamp(speed / full_turn_speed, -1.0f, 1.0f) : 0.0f;
  // At 2 m/s with fullTurnSpeed 4 the factor is 0.5, so full right asks for -30 degrees/s. At a
  // standstill the target is 0.
  const float wanted_turn = -in.steer * turn_rate * speed_factor;  // clockwise is a right turn
  const float turn = body->angular_velocity();
  // With a response of 8 and a step of 0.02 s, 16% of the gap closes per step; the cap at 1
  // prevents overshoot when a step exceeds 0.125 s.
  const float blend = std::min(1.0f, steer_response * dt);
  body->set_angular_velocity(turn + (wanted_turn - turn) * blend);
}

}  // namespace sdk::vehicle
