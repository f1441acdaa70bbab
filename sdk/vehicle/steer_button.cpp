/*
 * Reports a steering button as held only while touch-button mode is on, reading the mode and the
 * pointer anew on each call.
 */
#include "sdk/vehicle/steer_button.h"

#include "engine/core/engine_api.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "sdk/vehicle/control_picture.h"
#include "sdk/vehicle/mobile_control_mode.h"

namespace sdk::vehicle {

// The base class's follows_pointer() asks this too, so a change of mode also ends the button's
// hold on a finger.
bool SteerButton::in_use() const {
  return active_and_enabled() && mobile_control_mode() == MobileControlMode::TouchButtons;
}

bool SteerButton::pressed() const {
  if (!in_use()) return false;
  const auto* input = engine().module<engine::Input>();
  return input != nullptr && input->pointer_on(*this).has_value();
}

void SteerButton::describe(engine::TypeRegistry& types) {
  auto type = types.add<SteerButton>("SteerButton");
  describe_control_picture(type);
}

}  // namespace sdk::vehicle
