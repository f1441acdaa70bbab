/*
 * Remembers by address each trigger volume the bus enters, once however often it is entered again,
 * and tells by a linear search whether a given volume is among them.
 */
#include "game/gameplay/EnteredVolumes.h"

#include <algorithm>

#include "engine/core/type_registry.h"

namespace game {

bool EnteredVolumes::entered(const engine::Object& volume) const {
  return std::find(entered_.begin(), entered_.end(), &volume) != entered_.end();
}

void EnteredVolumes::on_trigger_enter(engine::Object& volume) {
  if (!entered(volume)) entered_.push_back(&volume);
}

void EnteredVolumes::describe(engine::TypeRegistry& types) { types.add<EnteredVolumes>("EnteredVolumes"); }

}  // namespace game
