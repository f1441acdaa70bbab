#include "sdk/vehicle/steering_wheel.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/engine_api.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "sdk/vehicle/control_picture.h"
#include "sdk/vehicle/mobile_control_mode.h"

namespace sdk::vehicle {

namespace {

// Angle of a window point round a centre, clockwise on the screen (y down).
float screen_angle(engine::Vec2 p, engine::Vec2 centre) {
  return engine::degrees(std::atan2(p.y - centre.y, p.x - centre.x));
}

float wrapped(float degrees) {
  while (degrees > 180.0f) degrees -= 360.0f;
  while (degrees < -180.0f) degrees += 360.0f;
  return degrees;
}

}  // namespace

bool SteeringWheel::in_use() const {
  return active_and_enabled() && mobile_control_mode() == MobileControlMode::SteeringWheel;
}

void SteeringWheel::on_update() {
  const auto* input = engine().module<engine::Input>();
  // The pointer that went down on the wheel turns it, whichever other
  // fingers are down and wherever it wanders.
  // It turns by the holding finger's movement round the centre since the
  // last frame: a second finger on the wheel takes over when the first lets
  // go, without a jump.
  const auto held = in_use() && input != nullptr ? input->pointer_on(*this) : std::nullopt;
  if (held) {
    const engine::Vec2 centre = screen_rect().centre();
    const float turn = wrapped(screen_angle(held->position, centre) - screen_angle(held->previous, centre));
    angle_ = std::clamp(angle_ + turn, -max_angle, max_angle);
    // Let go this frame, it turns back from this frame on: a finger lifted
    // between two frames lets go as long before the return at any frame rate.
    grabbed_ = !held->lifted;
  } else {
    grabbed_ = false;
  }
  if (!grabbed_) {
    // Back to the centre.
    const float step = return_speed * static_cast<float>(engine().time().unscaled_delta);
    angle_ = angle_ > 0.0f ? std::max(0.0f, angle_ - step) : std::min(0.0f, angle_ + step);
  }
}

void SteeringWheel::show_steer(float steer) {
  const float target = std::clamp(steer, -1.0f, 1.0f) * max_angle;
  const float step = 2.0f * return_speed * static_cast<float>(engine().time().unscaled_delta);
  rotation = rotation < target ? std::min(target, rotation + step) : std::max(target, rotation - step);
  if (grabbed_) rotation = target;  // under the finger it turns with the finger
}

// The knob sits on the rim, at the top when the wheel is straight.
void SteeringWheel::on_late_update() {
  engine::UiElement* k = knob.raw();
  if (k == nullptr) return;
  const float rim = 0.5f * std::min(size.x, size.y) - 0.5f * std::max(k->size.x, k->size.y);
  const float a = engine::radians(rotation);
  k->offset = {rim * std::sin(a), -rim * std::cos(a)};
}

void SteeringWheel::on_disable() {
  ControlPicture::on_disable();
  grabbed_ = false;
  angle_ = 0.0f;
  rotation = 0.0f;
}

void SteeringWheel::describe(engine::TypeRegistry& types) {
  auto type = types.add<SteeringWheel>("SteeringWheel");
  describe_control_picture(type);
  type.field("maxAngle",
             [](SteeringWheel& wheel, const engine::FieldReader& r) {
               r.read(wheel.max_angle);
               if (!(wheel.max_angle > 0.0f)) r.fail("maxAngle must be above 0 degrees");
             })
      .field("returnSpeed", &SteeringWheel::return_speed)
      .field("knob", &SteeringWheel::knob);
}

}  // namespace sdk::vehicle
