/*
 * Compares the stored balance with the last one seen and plays the sound on a difference in either
 * direction; several changes between two updates ring once.
 */
#include "game/gameplay/CoinChime.h"

#include "engine/core/engine_api.h"
#include "engine/core/type_registry.h"
#include "engine/storage/settings_store.h"
#include "game/foundation/SavedKeys.h"

namespace game {

// Taking the balance at start keeps coins saved earlier from ringing on the first update.
void CoinChime::on_start() { balance_ = engine().settings().get_int(keys::TotalCash); }

void CoinChime::on_late_update() {
  const int now = engine().settings().get_int(keys::TotalCash);
  if (now == balance_) return;
  balance_ = now;
  ++chimes_;
  engine::play_sound(sound);
}

void CoinChime::describe(engine::TypeRegistry& types) {
  types.add<CoinChime>("CoinChime").field("sound", &CoinChime::sound);
}

}  // namespace game
