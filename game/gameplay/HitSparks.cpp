#include "game/gameplay/HitSparks.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/render/particle_emitter.h"

namespace game {

namespace {
// Below this share of the way to the hazard across the bus, the hit is head on.
constexpr float kHeadOn = 0.2f;
}  // namespace

void HitSparks::on_contact(engine::Object& other) {
  if (other.tag() != "health") return;
  // At the hazard's side facing the bus, where the two touched.
  const engine::Vec2 to_bus = object().position() - other.position();
  const float apart = to_bus.length();
  // Thrown out to the hazard's side of the bus: thrown ahead, the bus drove
  // on through them, and sparks over its roof were lost on a yellow bus. A
  // hazard met head on throws them ahead.
  const engine::Vec2 forward = engine::rotated({1.0f, 0.0f}, object().rotation());
  const engine::Vec2 away = to_bus * -1.0f;
  const engine::Vec2 aside = away - forward * engine::dot(away, forward);
  const engine::Vec2 way = aside.length() > kHeadOn * apart ? aside : away;
  if (apart > 0.0f) sparks->direction = engine::degrees(std::atan2(way.y, way.x));
  sparks->burst_at(apart > 1.0f ? other.position() + to_bus * (1.0f / apart) : other.position());
}

void HitSparks::describe(engine::TypeRegistry& types) {
  types.add<HitSparks>("HitSparks").field("sparks", &HitSparks::sparks);
}

}  // namespace game
