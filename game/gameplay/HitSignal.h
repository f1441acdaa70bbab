#pragma once
// Everything a hit on a hazard (an object tagged "health") shows and sounds
// at once, so no player misses it: the hit sound, the heart just lost
// flashing, and a short shake of the driving view. It sits on each bus beside
// the HitHearts whose hearts it flashes. More signals of a hit go here.
//
//   {"type": "HitSignal", "sound": "hit.wav", "view": "DrivingCamera", "flash": "#ffffff",
//    "flashSeconds": 0.6, "shakeSeconds": 0.25, "shakeMetres": 0.5}

#include "engine/audio/audio_player.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class TypeRegistry;
}

namespace sdk::vehicle {
class DrivingCamera;
}

namespace game {

class HitSignal : public engine::Component {
 public:
  engine::AudioClip sound;
  engine::Ref<sdk::vehicle::DrivingCamera> view;
  engine::Color flash{255, 255, 255, 255};
  float flash_seconds = 0.6f;
  float shake_seconds = 0.25f;  // at most 0.3 s: a jolt, not a sway
  float shake_metres = 0.5f;

  // The heart flashing now (left to right), or -1.
  int flashing() const { return flashing_; }

  void on_contact(engine::Object& other) override;
  void on_late_update() override;

  static void describe(engine::TypeRegistry& types);

 private:
  bool hit_ = false;  // a hit this frame, signalled in its late update
  int flashing_ = -1;
  float flash_left_ = 0.0f;
};

}  // namespace game
