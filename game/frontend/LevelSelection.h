#pragma once
// Level selection: opens the buttons of the levels the player has earned,
// lets the player pick one and goes to the gameplay scene through a short
// advertising wait. It owns the current level index: process-wide, 0 at
// start, never stored; a level button sets it, the gameplay scene's Next
// raises it.

#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class LevelSelection : public engine::Component {
 public:
  // Scene content.
  static inline std::int32_t levelno = 0;
  engine::RefList<engine::Object> levelbutton;  // each a button; first child: its lock marker
  engine::Ref<engine::Object> Next;             // the play button
  engine::Ref<engine::Object> loading;
  engine::Ref<engine::Object> adsloading;

  void on_start() override;

  void Selectlevel(int level);
  void Game();
  void Back();

  engine::Sequence gameplaywait();

  static void describe(engine::TypeRegistry& types);
};

}  // namespace game
