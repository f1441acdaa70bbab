/*
 * Holds the control mode shared by the whole process: the steering wheel until set otherwise.
 */
#include "sdk/vehicle/mobile_control_mode.h"

namespace sdk::vehicle {

namespace {
MobileControlMode g_mode = MobileControlMode::SteeringWheel;
}

MobileControlMode mobile_control_mode() { return g_mode; }
void set_mobile_control_mode(MobileControlMode mode) { g_mode = mode; }

}  // namespace sdk::vehicle
