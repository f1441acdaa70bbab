#pragma once
// The vehicle controller's process-wide mobile control mode: which on-screen
// controls drive the bus. Keyboard driving works in both.

namespace sdk::vehicle {

enum class MobileControlMode { SteeringWheel, TouchButtons };

MobileControlMode mobile_control_mode();
void set_mobile_control_mode(MobileControlMode mode);

}  // namespace sdk::vehicle
