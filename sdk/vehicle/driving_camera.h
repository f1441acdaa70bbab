#pragma once
// The driving camera's way of following the bus being driven (the first
// active of "vehicles"): it looks ahead in the direction of travel, "lead"
// seconds of the bus's speed and at most "maxLead" metres, easing in and out
// at "ease" per second, so the road ahead shows and the bus sits back from
// it. Top-down (the default) it stays north-up, and the bus rises at most
// "maxRise" metres above the centre (heading south), clear of the mirror at
// the top of the screen; in chase mode it turns with
// the bus, heading up, and puts the bus low on the screen. It runs after a
// Tracker on the same object, which keeps the camera on the bus.
//
//   {"type": "DrivingCamera", "vehicles": ["Buses/CityBus", ...], "lead": 1.2, "maxLead": 13,
//    "maxRise": 4, "chaseLead": 11, "ease": 2.5}

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class TypeRegistry;
}

namespace sdk::vehicle {

class VehicleController;

enum class CameraMode { TopDown, Chase };
// Process-wide, like the mobile control mode: the settings panel's switch.
CameraMode camera_mode();
void set_camera_mode(CameraMode mode);

class DrivingCamera : public engine::Component {
 public:
  engine::RefList<VehicleController> vehicles;
  float lead = 1.2f;
  float max_lead = 13.0f;
  float max_rise = 4.0f;
  float chase_lead = 11.0f;
  float ease = 2.5f;

  // Metres from the bus to the centre of the view now.
  engine::Vec2 offset() const { return offset_; }
  // A short shake of the view (a hit): up to `metres` off its place, dying
  // away over `seconds` of game time.
  void shake(float seconds, float metres);
  // How far the shake moves the view now; zero once it has died away.
  engine::Vec2 shake_offset() const { return shake_offset_; }

  void on_enable() override;
  void on_late_update() override;

  static void describe(engine::TypeRegistry& types);

 private:
  engine::Vec2 offset_;
  float shake_seconds_ = 0.0f;
  float shake_left_ = 0.0f;
  float shake_metres_ = 0.0f;
  engine::Vec2 shake_offset_;
};

}  // namespace sdk::vehicle
