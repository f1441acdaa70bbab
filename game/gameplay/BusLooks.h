#pragma once
// How a bus looks as it is driven: its front wheels turn with the steering,
// the brake lights light while it brakes, the indicators on the side it
// turns to blink while the steering is held past a third, and the passenger
// doors open while the door sign says the doors are open (at a stop).
//
//   {"type": "BusLooks", "vehicle": "Bus", "doorSign": "Canvas/.../Door",
//    "frontWheels": [...], "wheelTurn": 30, "brakeLights": [...],
//    "leftIndicators": [...], "rightIndicators": [...], "doors": [...]}
//
// The lights and doors are sprites: "lightOn"/"lightOff" and
// "doorOpen"/"doorShut" are frame names; an indicator plays its "blink"
// animation.

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Sprite;
class TypeRegistry;
}  // namespace engine
namespace sdk::vehicle {
class VehicleController;
}

namespace game {

class DoorSign;

class BusLooks : public engine::Component {
 public:
  engine::Ref<sdk::vehicle::VehicleController> vehicle;
  engine::Ref<DoorSign> doorSign;
  engine::RefList<engine::Object> frontWheels;
  float wheelTurn = 30.0f;  // degrees at full lock
  engine::RefList<engine::Sprite> brakeLights;
  engine::RefList<engine::Sprite> leftIndicators;
  engine::RefList<engine::Sprite> rightIndicators;
  engine::RefList<engine::Sprite> doors;
  std::string brakeOn = "bus_brake_on";
  std::string brakeOff = "bus_brake_off";
  std::string indicatorOff = "bus_indicator_off";
  std::string doorOpen = "bus_door_open";
  std::string doorShut = "bus_door_shut";

  // The steering past which the indicators blink.
  static constexpr float kIndicateFrom = 1.0f / 3.0f;

  void on_late_update() override;

  static void describe(engine::TypeRegistry& types);

 private:
  void indicate(engine::RefList<engine::Sprite>& lights, bool on);
  int shown_ = -1;  // the last state drawn, packed: nothing is set again while it holds
};

}  // namespace game
