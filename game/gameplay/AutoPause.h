#pragma once
// Pauses the drive when the app goes to the background (a call, the home
// button, a minimised window): the level flow's own pause, with its panel,
// as if the player had pressed it. Only mid-drive: with the driving controls
// shown, no outcome decided and no pause, settings or loading panel up.
//
//   {"type": "AutoPause", "game": "GameManager", "controls": "Canvas/DrivingControls"}

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class GameManager;

class AutoPause : public engine::Component {
 public:
  engine::Ref<GameManager> game;
  engine::Ref<engine::Object> controls;

  bool driving() const;
  void on_app_pause(bool to_background) override;

  static void describe(engine::TypeRegistry& types);
};

}  // namespace game
