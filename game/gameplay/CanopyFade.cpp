/*
 * Start remembers the picture's own alpha, and each late update moves an opacity fraction a step
 * towards its target, chosen by whether an active bus is under the canopy. The alpha is worked out
 * from the remembered value and not from the current one, so repeated fades do not add up rounding
 * errors.
 */
#include "game/gameplay/CanopyFade.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine_api.h"
#include "engine/core/field_reader.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/render/shape.h"

namespace game {

void CanopyFade::on_start() {
  picture_ = object().get_component<engine::Shape>();
  // The engine reports it, naming this component: a scene fault, not a crash.
  if (picture_ == nullptr) engine::throw_missing_reference("its own object's Sprite (put it on the canopy's picture)");
  own_alpha_ = picture_->color.a;
}

bool CanopyFade::bus_under() const {
  // The bus's centre in the canopy's own frame, against its picture's half size grown by the reach.
  const engine::Vec2 half = picture_->size * 0.5f;
  for (engine::Object* bus : vehicles.raw_all()) {
    if (bus == nullptr || !bus->active_in_hierarchy()) continue;
    // Turning the offset back by the canopy's rotation allows a plain box test at any angle. A
    // picture of 20 by 10 with reach 4 has limits 14 and 9, so (13, 8) is under it and (15, 0) is
    // not.
    const engine::Vec2 at = engine::rotated(bus->position() - object().position(), -object().rotation());
    if (std::abs(at.x) <= half.x + reach && std::abs(at.y) <= half.y + reach) return true;
  }
  return false;
}

void CanopyFade::on_late_update() {
  if (picture_ == nullptr) return;
  const float dt = static_cast<float>(engine().time().delta);
  if (dt <= 0.0f) return;  // paused: as it was
  const float target = bus_under() ? faded : 1.0f;
  // With faded 0.25, seconds 0.3 and a frame of 0.02 s, the step is 0.75 * 0.02 / 0.3 = 0.05, so
  // the fade takes 15 frames. Zero seconds would divide by zero; a step of 1 covers the whole
  // range in one frame instead.
  const float step = seconds > 0.0f ? (1.0f - faded) * dt / seconds : 1.0f;
  // The min and max stop the last step at the target, so the opacity cannot swing around it.
  opacity_ = opacity_ < target ? std::min(target, opacity_ + step) : std::max(target, opacity_ - step);
  picture_->color.a = static_cast<std::uint8_t>(std::lround(static_cast<float>(own_alpha_) * opacity_));
}

void CanopyFade::describe(engine::TypeRegistry& types) {
  types.add<CanopyFade>("CanopyFade")
      .field("vehicles", &CanopyFade::vehicles)
      .field("reach", &CanopyFade::reach, engine::NumberRange{0, 1000})
      .field("faded", &CanopyFade::faded, engine::NumberRange{0, 1})
      .field("seconds", &CanopyFade::seconds, engine::NumberRange{0, 60});
}

}  // namespace game
