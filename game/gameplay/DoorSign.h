#pragma once
// The door sign in the passengers strip: "DOOR OPEN" while the bus's doors
// are open, "DOOR CLOSED" otherwise. The doors are open while passengers
// board: while the mission script holds its door-closed marker hidden (at a
// stop), while a level's front door is drawn open (hidden), and while one of
// the "openWhile" objects is shown (the camera on the door as the first
// level's passengers get on).
//
//   {"type": "DoorSign", "closedMarker": "...", "frontDoor": "...", "openWhile": ["..."],
//    "text": "Canvas/HUD/Passengers/Door/Text", "openColor": "#5d4037", "closedColor": "#1b5e20"}

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Label;
class TypeRegistry;
}  // namespace engine

namespace game {

class DoorSign : public engine::Component {
 public:
  engine::Ref<engine::Object> closedMarker;
  engine::Ref<engine::Object> frontDoor;
  engine::RefList<engine::Object> openWhile;
  engine::Ref<engine::Label> text;
  engine::Color openColor{93, 64, 55, 255};
  engine::Color closedColor{27, 94, 32, 255};

  bool doors_open() const;
  void on_late_update() override;

  static void describe(engine::TypeRegistry& types);
};

}  // namespace game
