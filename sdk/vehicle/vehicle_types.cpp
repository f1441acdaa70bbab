/*
 * Gathers the registration of the vehicle components into one call, so that a caller can hand over
 * its type registry once.
 */
#include "sdk/vehicle/vehicle_types.h"

#include "sdk/vehicle/control_mode_view.h"
#include "sdk/vehicle/driving_camera.h"
#include "sdk/vehicle/pedal.h"
#include "sdk/vehicle/speedometer.h"
#include "sdk/vehicle/steer_button.h"
#include "sdk/vehicle/steering_wheel.h"
#include "sdk/vehicle/vehicle_controller.h"
#include "sdk/vehicle/vehicle_sound.h"

namespace sdk::vehicle {

// A new component type needs its own describe line here to be registered by this call.
void register_vehicle_types(engine::TypeRegistry& types) {
  VehicleController::describe(types);
  SteeringWheel::describe(types);
  Pedal::describe(types);
  SteerButton::describe(types);
  ControlModeView::describe(types);
  VehicleSound::describe(types);
  Speedometer::describe(types);
  DrivingCamera::describe(types);
}

}  // namespace sdk::vehicle
