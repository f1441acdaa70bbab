/*
 * Each late update compares the stored balance with the last one seen, and a difference starts one
 * burst whose direction follows the sign of the change; the amount is not passed on. Both ends of
 * the flight are divided by the UI scale, so they share the same units.
 */
#include "game/gameplay/CoinFlight.h"

#include "engine/core/engine_api.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "engine/render/particle_emitter.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/ui_element.h"
#include "game/foundation/SavedKeys.h"

namespace game {

void CoinFlight::on_start() { balance_ = engine().settings().get_int(keys::TotalCash); }

engine::Vec2 CoinFlight::bus_on_screen() const {
  const float scale = engine::ui_scale();
  const engine::Camera* view = engine::active_camera(engine());
  // The first active vehicle in list order is taken as the bus, so the order matters if several
  // are active.
  for (int i = 0; i < vehicles.size(); ++i) {
    const engine::Object* bus = vehicles.raw(static_cast<std::size_t>(i));
    if (view != nullptr && bus != nullptr && bus->active_in_hierarchy())
      return view->to_screen(bus->position()) * (1.0f / scale);
  }
  // Used without a camera or an active bus: a 1600 by 900 screen at scale 2 gives (400, 225).
  return engine::ui_screen_size() * (0.5f / scale);
}

void CoinFlight::on_late_update() {
  const int now = engine().settings().get_int(keys::TotalCash);
  if (now == balance_) return;
  const bool earned = now > balance_;
  // The new balance is kept before the burst starts; with the old one left in place, each later
  // frame would start another.
  balance_ = now;
  const engine::Vec2 till = counter->screen_rect().centre() * (1.0f / engine::ui_scale());
  const engine::Vec2 bus = bus_on_screen();
  if (earned)
    coins->fly(bus, till);
  else
    coins->fly(till, bus);
  ++flights_;
}

void CoinFlight::describe(engine::TypeRegistry& types) {
  types.add<CoinFlight>("CoinFlight")
      .field("coins", &CoinFlight::coins)
      .field("counter", &CoinFlight::counter)
      .field("vehicles", &CoinFlight::vehicles);
}

}  // namespace game
