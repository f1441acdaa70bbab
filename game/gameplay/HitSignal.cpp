/*
 * Sound and camera shake start at the contact itself, while the heart waits for the late update,
 * which reads the count from the HitHearts on the same object. The contact only raises a flag; the
 * late update turns it into a heart index and a countdown, and paints that heart until the time
 * runs out.
 */
#include "game/gameplay/HitSignal.h"

#include <cmath>

#include "engine/core/engine_api.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/ui_element.h"
#include "game/gameplay/HitHearts.h"
#include "sdk/vehicle/driving_camera.h"

namespace game {

namespace {
// Blinks a second while it flashes.
constexpr float kBlinkRate = 8.0f;
}  // namespace

void HitSignal::on_contact(engine::Object& other) {
  if (other.tag() != "health") return;
  engine::play_sound(sound);
  if (sdk::vehicle::DrivingCamera* camera = view.raw()) camera->shake(shake_seconds, shake_metres);
  hit_ = true;
}

// The heart lost is the rightmost grey one once the hearts have counted the
// hit, whichever of the two heard it first.
void HitSignal::on_late_update() {
  HitHearts* hearts = object().get_component<HitHearts>();
  if (hearts == nullptr) return;
  if (hit_) {
    hit_ = false;
    // A hit during a flash settles the old heart first, or it would keep its last blink colour.
    if (flashing_ >= 0 && flashing_ < hearts->hearts.size()) hearts->hearts[flashing_].color = hearts->empty;
    // The first of three hearts lost gives 3 - 1 = 2, the last index.
    flashing_ = hearts->hearts.size() - hearts->hits();
    flash_left_ = flash_seconds;
  }
  if (flashing_ < 0 || flashing_ >= hearts->hearts.size()) return;
  flash_left_ -= static_cast<float>(engine().time().delta);
  engine::UiElement& heart = hearts->hearts[flashing_];
  if (flash_left_ <= 0.0f) {
    heart.color = hearts->empty;
    flashing_ = -1;
    return;
  }
  // At 8 blinks a second each cycle lasts 0.125 s, half in flash and half in full.
  const bool lit = std::fmod((flash_seconds - flash_left_) * kBlinkRate, 1.0f) < 0.5f;
  heart.color = lit ? flash : hearts->full;
}

void HitSignal::describe(engine::TypeRegistry& types) {
  types.add<HitSignal>("HitSignal")
      .field("sound", &HitSignal::sound)
      .field("view", &HitSignal::view)
      .field("flash", &HitSignal::flash)
      .field("flashSeconds", &HitSignal::flash_seconds)
      .field("shakeSeconds", &HitSignal::shake_seconds, {0.0, 0.3})
      .field("shakeMetres", &HitSignal::shake_metres);
}

}  // namespace game
