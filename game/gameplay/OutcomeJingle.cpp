/*
 * Polls the game manager each late update and plays one jingle once its outcome is no longer
 * empty; the stored outcome then blocks a second.
 */
#include "game/gameplay/OutcomeJingle.h"

#include "engine/core/type_registry.h"
#include "game/gameplay/GameManager.h"

namespace game {

void OutcomeJingle::on_late_update() {
  const GameManager* gm = game.raw();
  if (gm == nullptr || gm->outcome().empty() || !played_.empty()) return;
  played_ = gm->outcome();
  // An outcome other than "complete" plays the fail jingle.
  engine::play_sound(played_ == "complete" ? complete : fail);
}

void OutcomeJingle::describe(engine::TypeRegistry& types) {
  types.add<OutcomeJingle>("OutcomeJingle")
      .field("game", &OutcomeJingle::game)
      .field("complete", &OutcomeJingle::complete)
      .field("fail", &OutcomeJingle::fail);
}

}  // namespace game
