/*
 * Switches a list of targets off on enable and back on at disable, matching them by index to
 * remembered flags, so the list must keep its order in between.
 */
#include "game/gameplay/HidesWhileShown.h"

#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace game {

void HidesWhileShown::on_enable() {
  were_shown_.assign(static_cast<std::size_t>(targets.size()), false);
  for (int i = 0; i < targets.size(); ++i)
    if (engine::Object* o = targets.raw(static_cast<std::size_t>(i))) {
      were_shown_[static_cast<std::size_t>(i)] = o->active_self();
      o->set_active(false);
    }
}

void HidesWhileShown::on_disable() {
  // Bounded by the flags as well, so a target added since the enable is left alone.
  for (int i = 0; i < targets.size() && i < static_cast<int>(were_shown_.size()); ++i)
    if (engine::Object* o = targets.raw(static_cast<std::size_t>(i));
        o != nullptr && were_shown_[static_cast<std::size_t>(i)])
      o->set_active(true);
  were_shown_.clear();
}

void HidesWhileShown::describe(engine::TypeRegistry& types) {
  types.add<HidesWhileShown>("HidesWhileShown").field("targets", &HidesWhileShown::targets);
}

}  // namespace game
