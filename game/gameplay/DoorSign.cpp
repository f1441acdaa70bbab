#include "game/gameplay/DoorSign.h"

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"

namespace game {

namespace {

// A marker the mission script hides to open a door; one that is not in the
// scene keeps its door shut.
bool hidden(const engine::Ref<engine::Object>& marker) {
  return marker.raw() != nullptr && !marker.raw()->active_self();
}

}  // namespace

bool DoorSign::doors_open() const {
  if (hidden(closedMarker) || hidden(frontDoor)) return true;
  for (const engine::Object* o : openWhile.raw_all())
    if (o != nullptr && o->active_in_hierarchy()) return true;
  return false;
}

void DoorSign::on_late_update() {
  const bool open = doors_open();
  if (auto* background = object().get_component<engine::Panel>()) background->color = open ? openColor : closedColor;
  if (engine::Label* label = text.raw()) label->set_text(open ? "DOOR OPEN" : "DOOR CLOSED");
}

void DoorSign::describe(engine::TypeRegistry& types) {
  types.add<DoorSign>("DoorSign")
      .field("closedMarker", &DoorSign::closedMarker)
      .field("frontDoor", &DoorSign::frontDoor)
      .field("openWhile", &DoorSign::openWhile)
      .field("text", &DoorSign::text)
      .field("openColor", &DoorSign::openColor)
      .field("closedColor", &DoorSign::closedColor);
}

}  // namespace game
