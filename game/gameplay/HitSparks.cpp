#include "game/gameplay/HitSparks.h"

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/render/particle_emitter.h"

namespace game {

void HitSparks::on_contact(engine::Object& other) {
  if (other.tag() != "health") return;
  // At the hazard's side facing the bus, where the two touched.
  const engine::Vec2 to_bus = object().position() - other.position();
  const float apart = to_bus.length();
  sparks->burst_at(apart > 1.0f ? other.position() + to_bus * (1.0f / apart) : other.position());
}

void HitSparks::describe(engine::TypeRegistry& types) {
  types.add<HitSparks>("HitSparks").field("sparks", &HitSparks::sparks);
}

}  // namespace game
