/*
 * Copies the position, and on request the rotation, of the first active target to its own object.
 */
#include "engine/glue/tracker.h"

#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace engine {

void Tracker::follow() {
  for (int i = 0; i < targets.size(); ++i) {
    Object* target = targets.raw(static_cast<std::size_t>(i));
    if (target == nullptr || !target->active_in_hierarchy()) continue;
    object().set_position(target->position());
    if (rotation) object().set_rotation(target->rotation());
    // Later active targets are ignored; with none active the object stays where it was.
    return;
  }
}

void Tracker::describe(TypeRegistry& types) {
  types.add<Tracker>("Tracker").field("targets", &Tracker::targets).field("rotation", &Tracker::rotation);
}

}  // namespace engine
