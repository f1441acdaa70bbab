/*
 * Switches two lists of scene objects on and off so that they match the process-wide control mode.
 * Nothing announces a change of mode, so each update compares it with the mode last applied.
 */
#include "sdk/vehicle/control_mode_view.h"

#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace sdk::vehicle {

void ControlModeView::describe(engine::TypeRegistry& types) {
  types.add<ControlModeView>("ControlModeView")
      .field("steeringWheelControls", &ControlModeView::steering_wheel_controls)
      .field("touchControls", &ControlModeView::touch_controls);
}

// Applies the mode without comparing, since it may have changed while the component was disabled.
void ControlModeView::on_enable() { show(mobile_control_mode()); }

void ControlModeView::on_update() {
  // Objects are touched only on a change, so other code may switch one in between without being
  // overruled every frame.
  if (!shown_ || shown_mode_ != mobile_control_mode()) show(mobile_control_mode());
}

void ControlModeView::show(MobileControlMode mode) {
  shown_ = true;
  shown_mode_ = mode;
  const bool wheel = mode == MobileControlMode::SteeringWheel;
  // Empty entries are skipped: a missing control must not stop the others.
  for (int i = 0; i < steering_wheel_controls.size(); ++i)
    if (engine::Object* o = steering_wheel_controls.raw(static_cast<std::size_t>(i))) o->set_active(wheel);
  for (int i = 0; i < touch_controls.size(); ++i)
    if (engine::Object* o = touch_controls.raw(static_cast<std::size_t>(i))) o->set_active(!wheel);
}

}  // namespace sdk::vehicle
