#pragma once
// What the driver asks of the bus in one moment, from any control: the
// keyboard, the on-screen wheel, buttons and pedals, or an autopilot.

#include <algorithm>

namespace sdk::vehicle {

struct VehicleInput {
  float throttle = 0.0f;  // 0..1, the gas pedal
  float brake = 0.0f;     // 0..1, the brake pedal; held at a standstill it reverses
  float steer = 0.0f;     // -1 full left .. 1 full right

  // Two controls used at once add up, within their ranges.
  friend VehicleInput operator+(VehicleInput a, VehicleInput b) {
    return {std::clamp(a.throttle + b.throttle, 0.0f, 1.0f), std::clamp(a.brake + b.brake, 0.0f, 1.0f),
            std::clamp(a.steer + b.steer, -1.0f, 1.0f)};
  }
  friend bool operator==(const VehicleInput&, const VehicleInput&) = default;
};

}  // namespace sdk::vehicle
