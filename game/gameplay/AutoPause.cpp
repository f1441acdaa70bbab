/*
 * Turns the app's move to the background into a call of the level flow's pausee when driving
 * allows it; the return to the foreground changes nothing here.
 */
#include "game/gameplay/AutoPause.h"

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "game/gameplay/GameManager.h"

namespace game {

namespace {

// Null counts as not shown, so missing controls prevent the pause, while a missing panel does not
// stand in its way.
bool shown(const engine::Object* o) { return o != nullptr && o->active_in_hierarchy(); }

}  // namespace

bool AutoPause::driving() const {
  const GameManager* gm = game.raw();
  // The null test has to come first, as the later tests read through gm.
  if (gm == nullptr || !shown(controls.raw()) || gm->outcome_decided()) return false;
  return !shown(gm->Panel.raw(0)) && !shown(gm->setting.raw()) && !shown(gm->adsloading.raw());
}

void AutoPause::on_app_pause(bool to_background) {
  if (to_background && driving()) game->pausee();
}

void AutoPause::describe(engine::TypeRegistry& types) {
  types.add<AutoPause>("AutoPause").field("game", &AutoPause::game).field("controls", &AutoPause::controls);
}

}  // namespace game
