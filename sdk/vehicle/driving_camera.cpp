/*
 * Places the camera each frame at the driven bus's position plus an eased look-ahead and a fading
 * shake. The two offsets are kept apart, so the shake never feeds into the easing. The camera mode
 * is shared by the process, while offsets and shake belong to each component.
 */
#include "sdk/vehicle/driving_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine_api.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/rigid_body.h"
#include "sdk/vehicle/vehicle_controller.h"

namespace sdk::vehicle {

namespace {
CameraMode g_mode = CameraMode::TopDown;
}

CameraMode camera_mode() { return g_mode; }

void set_camera_mode(CameraMode mode) { g_mode = mode; }

void DrivingCamera::on_enable() {
  offset_ = {};
  shake_left_ = 0.0f;
  shake_offset_ = {};
}

void DrivingCamera::shake(float seconds, float metres) {
  shake_seconds_ = std::max(seconds, 0.0f);
  shake_left_ = shake_seconds_;
  shake_metres_ = metres;
}

void DrivingCamera::on_late_update() {
  const VehicleController* driven = VehicleController::driven(vehicles);
  // With no bus driven the camera stays put, and a running shake waits rather than dying away.
  if (driven == nullptr) return;
  const engine::Object& bus = driven->object();
  const engine::Vec2 forward = engine::rotated({1.0f, 0.0f}, bus.rotation());
  engine::Vec2 wanted;
  if (g_mode == CameraMode::Chase) {
    wanted = forward * chase_lead;
  } else {
    // Ahead by the way the bus moves; a standing bus sits in the middle.
    const auto* body = bus.get_component<engine::RigidBody>();
    engine::Vec2 velocity = body != nullptr ? body->velocity() : engine::Vec2{};
    wanted = velocity * lead;
    // At 20 m/s and a lead of 1.2 s, the 24 m wanted are scaled down to 13, keeping the direction.
    // The limit on y comes after: heading due south, those 13 m become 4.
    if (wanted.length() > max_lead) wanted = wanted * (max_lead / wanted.length());
    wanted.y = std::max(wanted.y, -max_rise);
  }
  // Capped at 1 so a long frame cannot overshoot: at an ease of 2.5, that is any frame over 0.4 s.
  const float blend = std::min(1.0f, ease * static_cast<float>(engine().time().delta));
  offset_ = offset_ + (wanted - offset_) * blend;
  shake_left_ = std::max(0.0f, shake_left_ - static_cast<float>(engine().time().delta));
  shake_offset_ = {};
  if (shake_left_ > 0.0f) {
    // Two unrelated quick wobbles, so the view jolts rather than sways.
    const float t = shake_seconds_ - shake_left_;
    // Fades in a straight line: halfway through, the reach is half of shake_metres_. The divisor
    // is above zero here, because time left implies a positive length.
    const float reach = shake_metres_ * shake_left_ / shake_seconds_;
    shake_offset_ = engine::Vec2{std::sin(t * 97.0f), std::cos(t * 71.0f)} * reach;
  }
  object().set_position(bus.position() + offset_ + shake_offset_);
  // A rotation of 0 faces along +x, so a bus heading up the map, at 90 degrees, leaves the view
  // unturned.
  object().set_rotation(g_mode == CameraMode::Chase ? bus.rotation() - 90.0f : 0.0f);
}

void DrivingCamera::describe(engine::TypeRegistry& types) {
  types.add<DrivingCamera>("DrivingCamera")
      .field("vehicles", &DrivingCamera::vehicles)
      .field("lead", &DrivingCamera::lead)
      .field("maxLead", &DrivingCamera::max_lead)
      .field("maxRise", &DrivingCamera::max_rise)
      .field("chaseLead", &DrivingCamera::chase_lead)
      .field("ease", &DrivingCamera::ease);
}

}  // namespace sdk::vehicle
