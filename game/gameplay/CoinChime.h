#pragma once
// Rings a coin sound whenever the saved coin balance changes: a payment
// taken, a level's pay. It watches the settings store, so every way coins
// move rings it once.
//
//   {"type": "CoinChime", "sound": "coin.wav"}

#include "engine/audio/audio_player.h"
#include "engine/core/component.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class CoinChime : public engine::Component {
 public:
  engine::AudioClip sound;

  int chimes() const { return chimes_; }

  void on_start() override;
  void on_late_update() override;

  static void describe(engine::TypeRegistry& types);

 private:
  int balance_ = 0;
  int chimes_ = 0;
};

}  // namespace game
