#pragma once
// Marks, each time the settings panel opens, the choice of each of its rows
// that is in force: the control mode, the sound switch, the mirror and the
// camera. The
// rows' buttons share a group per row, so a press moves the mark itself.
//
//   {"type": "SettingsMarks", "game": "GameManager", "steering": "...", "touch": "...",
//    "soundOn": "...", "soundOff": "...", "mirrorOn": "...", "mirrorOff": "...", "cameraTop": "...",
//    "cameraChase": "..."}

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Button;
class TypeRegistry;
}  // namespace engine

namespace game {

class GameManager;

class SettingsMarks : public engine::Component {
 public:
  engine::Ref<GameManager> game;
  engine::Ref<engine::Button> steering;
  engine::Ref<engine::Button> touch;
  engine::Ref<engine::Button> soundOn;
  engine::Ref<engine::Button> soundOff;
  engine::Ref<engine::Button> mirrorOn;
  engine::Ref<engine::Button> mirrorOff;
  engine::Ref<engine::Button> cameraTop;
  engine::Ref<engine::Button> cameraChase;

  void on_enable() override;

  static void describe(engine::TypeRegistry& types);
};

}  // namespace game
