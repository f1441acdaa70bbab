#pragma once
// Shows the on-screen controls of the mobile control mode in force and hides
// the other mode's, also when the mode changes while it is shown (the
// settings panel's switches). Scene fields: "steeringWheelControls" and
// "touchControls", lists of objects (the wheel; the left and right buttons).
// Controls of both modes (the pedals) belong in neither list.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "sdk/vehicle/mobile_control_mode.h"

namespace engine {
class TypeRegistry;
}

namespace sdk::vehicle {

class ControlModeView : public engine::Component {
 public:
  engine::RefList<engine::Object> steering_wheel_controls;
  engine::RefList<engine::Object> touch_controls;

  void on_enable() override;
  void on_update() override;

  static void describe(engine::TypeRegistry& types);

 private:
  void show(MobileControlMode mode);
  bool shown_ = false;
  MobileControlMode shown_mode_ = MobileControlMode::SteeringWheel;
};

}  // namespace sdk::vehicle
