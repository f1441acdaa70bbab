#include "game/gameplay/KnockedHazard.h"

#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace game {

// The bus's own handler may hear this contact after this one: the tag
// changes only once the frame's contacts are all told.
void KnockedHazard::on_contact(engine::Object&) { touched_ = true; }

void KnockedHazard::on_late_update() {
  if (!touched_ || knocked_) return;
  knocked_ = true;
  object().set_tag("knocked");
}

void KnockedHazard::describe(engine::TypeRegistry& types) { types.add<KnockedHazard>("KnockedHazard"); }

}  // namespace game
