#pragma once
// The bus's sounds: the engine's hum, whose pitch rises with the speed, and
// the horn (the "Horn" operation, bound to the horn control, and the H key).
// It sits beside the vehicle controller and its LoopingSound; the hum is
// silent while game time stands still or the driver's controls are hidden.
//
//   {"type": "VehicleSound", "engineSound": "<the bus>", "horn": "horn.wav",
//    "idlePitch": 0.7, "topPitch": 1.8, "idleVolume": 0.25, "topVolume": 0.6}

#include "engine/audio/audio_player.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class TypeRegistry;
}

namespace sdk::vehicle {

class VehicleSound : public engine::Component {
 public:
  engine::Ref<engine::LoopingSound> engine_sound;
  engine::AudioClip horn;
  float idle_pitch = 0.7f;
  float top_pitch = 1.8f;
  float idle_volume = 0.25f;
  float top_volume = 0.6f;

  void Horn();
  int horns() const { return horns_; }

  void on_update() override;

  static void describe(engine::TypeRegistry& types);

 private:
  int horns_ = 0;
};

}  // namespace sdk::vehicle
