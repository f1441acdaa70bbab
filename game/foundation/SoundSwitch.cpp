/*
 * Keeps the master volume in step with the stored sound key, when a screen starts and when the
 * switch is pressed.
 */
#include "game/foundation/SoundSwitch.h"

#include "engine/audio/audio_player.h"
#include "engine/core/engine_api.h"
#include "engine/storage/settings_store.h"
#include "game/foundation/SavedKeys.h"

namespace game {

void apply_stored_sound(engine::Engine& engine) {
  // The order matters: a stored 1 passes both tests, silence first and full volume last.
  if (engine.settings().get_int(keys::sound) != 0) engine::set_master_volume(engine, 0.0f);
  if (engine.settings().get_int(keys::sound) == 1) engine::set_master_volume(engine, 1.0f);
}

void switch_sound(engine::Engine& engine, bool audible) {
  engine.settings().set_int(keys::sound, audible ? 1 : 0);
  engine::set_master_volume(engine, audible ? 1.0f : 0.0f);
}

}  // namespace game
