/*
 * Tells whether a pedal is held by asking the input module on each call, with no state of its own
 * to go stale.
 */
#include "sdk/vehicle/pedal.h"

#include "engine/core/engine_api.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "sdk/vehicle/control_picture.h"

namespace sdk::vehicle {

bool Pedal::pressed() const {
  if (!in_use()) return false;
  const auto* input = engine().module<engine::Input>();
  // Without an input module the pedal counts as released.
  return input != nullptr && input->pointer_on(*this).has_value();
}

void Pedal::describe(engine::TypeRegistry& types) {
  auto type = types.add<Pedal>("Pedal");
  describe_control_picture(type);
}

}  // namespace sdk::vehicle
