/*
 * Derives walking from how far the object moved since the last late update, then picks the
 * animation and the heading.
 */
#include "game/gameplay/WalkCycle.h"

#include <cmath>

#include "engine/core/engine_api.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/render/sprite.h"

namespace game {

// Forgets the last place, so a move made while disabled is not taken for a step.
void WalkCycle::on_enable() { placed_ = false; }

void WalkCycle::on_late_update() {
  engine::Sprite* s = sprite.raw();
  if (s == nullptr) return;
  const engine::Vec2 at = object().position();
  const double dt = engine().time().delta;
  const engine::Vec2 moved = at - last_;
  // The speed limit scaled to the frame: at 0.02 s, more than 0.004 m is walking.
  const bool walking = placed_ && dt > 0.0 && moved.length() > kWalkingFrom * static_cast<float>(dt);
  last_ = at;
  placed_ = true;
  if (dt <= 0.0) return;  // paused: as they were
  s->play(walking ? "walk" : "idle");
  if (walking) s->object().set_rotation(std::atan2(moved.y, moved.x) * 180.0f / engine::kPi);
}

void WalkCycle::describe(engine::TypeRegistry& types) {
  types.add<WalkCycle>("WalkCycle").field("sprite", &WalkCycle::sprite);
}

}  // namespace game
