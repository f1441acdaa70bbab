/*
 * Waits in a sequence and then branches on one stored number, which this code itself sets on the
 * first pass.
 */
#include "game/frontend/SplashScreen.h"

#include "engine/core/engine_api.h"
#include "engine/core/type_registry.h"
#include "engine/storage/settings_store.h"
#include "game/foundation/SavedKeys.h"
#include "game/foundation/SceneNames.h"

namespace game {

void SplashScreen::on_start() {
  engine().set_time_scale(1.0);
  start_sequence(loadingdelay());
}

engine::Sequence SplashScreen::loadingdelay() {
  co_await engine::wait_seconds(6.0);
  // A nonzero value means a later run. The first run stores 1 below, so the next start takes this
  // branch, and co_return keeps it from reaching the profile load.
  if (engine().settings().get_int(keys::firsttime) != 0) {
    engine().load_scene(scenes::MainMenu);
    co_return;
  }
  // The first run is marked before the profile screen is even asked for.
  engine().settings().set_int(keys::firsttime, 1);
  engine().load_scene(scenes::UserProfile);
}

void SplashScreen::describe(engine::TypeRegistry& types) { types.add<SplashScreen>("SplashScreen"); }

}  // namespace game
