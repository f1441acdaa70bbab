/*
 * Each late update fills a fresh copy of the format with the stored balance and sets it on the
 * Label of the same object; without a Label it does nothing.
 */
#include "game/gameplay/CoinBalance.h"

#include "engine/core/engine_api.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/label.h"
#include "game/foundation/SavedKeys.h"

namespace game {

void CoinBalance::on_late_update() {
  auto* label = object().get_component<engine::Label>();
  if (label == nullptr) return;
  std::string text = format;
  // Only the first "{}" is replaced. With a balance of 250, "Balance: {} coins" becomes "Balance:
  // 250 coins", and "Coins " without the mark becomes "Coins 250".
  const auto at = text.find("{}");
  const std::string balance = std::to_string(engine().settings().get_int(keys::TotalCash));
  if (at == std::string::npos)
    text += balance;
  else
    text.replace(at, 2, balance);
  label->set_text(std::move(text));
}

void CoinBalance::describe(engine::TypeRegistry& types) {
  types.add<CoinBalance>("CoinBalance").field("format", &CoinBalance::format);
}

}  // namespace game
