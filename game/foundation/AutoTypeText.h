#pragma once
// Types a label's text out letter by letter each time its object is switched
// on, with a letter sound from the sibling audio player.

#include <string>

#include "engine/audio/audio_player.h"
#include "engine/core/component.h"
#include "engine/core/sequence.h"

namespace engine {
class Label;
class TypeRegistry;
}  // namespace engine

namespace game {

class AutoTypeText : public engine::Component {
 public:
  void on_enable() override;
  void on_disable() override;
  engine::Sequence TypeText();

  static void describe(engine::TypeRegistry& types);

  float letterPause = 0.2f;
  engine::AudioClip sound;
  std::string word;
  bool music = true;

 private:
  engine::Label& label() const;
};

}  // namespace game
