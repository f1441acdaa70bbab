/*
 * Shows the driven vehicle's speed as a whole number and as a needle angle, both worked out afresh
 * in each late update.
 */
#include "sdk/vehicle/speedometer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/label.h"
#include "sdk/vehicle/vehicle_controller.h"

namespace sdk::vehicle {

void Speedometer::on_late_update() {
  const VehicleController* driven = VehicleController::driven(vehicles);
  // Reversing shows as a positive speed.
  const float speed = driven != nullptr ? std::abs(driven->forward_speed()) : 0.0f;
  // From m/s to km/h: 10 m/s shows 36.
  shown_ = static_cast<int>(std::lround(speed * 3.6f));
  if (auto* label = object().get_component<engine::Label>()) label->set_text(std::to_string(shown_));
  // With no vehicle driven the label drops to 0, but the needle stays where it was.
  if (engine::UiElement* n = needle.raw(); n != nullptr && driven != nullptr) {
    // The floor of 1 avoids dividing by zero. Half the top speed gives 0.5, which is 0 degrees
    // between -120 and 120.
    const float share = std::clamp(speed / std::max(driven->top_speed, 1.0f), 0.0f, 1.0f);
    n->rotation = min_angle + (max_angle - min_angle) * share;
  }
}

void Speedometer::describe(engine::TypeRegistry& types) {
  types.add<Speedometer>("Speedometer")
      .field("vehicles", &Speedometer::vehicles)
      .field("needle", &Speedometer::needle)
      .field("minAngle", &Speedometer::min_angle)
      .field("maxAngle", &Speedometer::max_angle);
}

}  // namespace sdk::vehicle
