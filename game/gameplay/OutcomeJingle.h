#pragma once
// A short jingle the moment the level flow decides the attempt: one for a
// completed level, one for a failed one.
//
//   {"type": "OutcomeJingle", "game": "GameManager", "complete": "complete.wav", "fail": "fail.wav"}

#include <string>

#include "engine/audio/audio_player.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class GameManager;

class OutcomeJingle : public engine::Component {
 public:
  engine::Ref<GameManager> game;
  engine::AudioClip complete;
  engine::AudioClip fail;

  // The outcome whose jingle played last; empty before.
  const std::string& played() const { return played_; }

  void on_late_update() override;

  static void describe(engine::TypeRegistry& types);

 private:
  std::string played_;
};

}  // namespace game
