#pragma once
// The speedometer: a label showing the speed of the vehicle being driven (the
// first active one of "vehicles") in km/h, and, when "needle" names a widget,
// that widget turned from "minAngle" at a standstill to "maxAngle" at the
// vehicle's top speed.
//
//   {"type": "Speedometer", "vehicles": ["Buses/CityBus", ...], "needle": "...", "minAngle": -120, "maxAngle": 120}
//   beside a Label

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class TypeRegistry;
class UiElement;
}  // namespace engine

namespace sdk::vehicle {

class VehicleController;

class Speedometer : public engine::Component {
 public:
  engine::RefList<VehicleController> vehicles;
  engine::Ref<engine::UiElement> needle;
  float min_angle = -120.0f;
  float max_angle = 120.0f;

  // km/h shown now.
  int shown_speed() const { return shown_; }

  void on_late_update() override;

  static void describe(engine::TypeRegistry& types);

 private:
  int shown_ = 0;
};

}  // namespace sdk::vehicle
