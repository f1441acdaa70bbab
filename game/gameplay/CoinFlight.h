#pragma once
// Coins flying with the money: when the saved coin balance rises (a level's
// pay) the "coins" emitter flies a burst from the bus to the HUD's coin
// counter; when it falls (a payment) from the counter to the bus. It watches
// the settings store as the coin chime does, so every way coins move shows.
// What the coins look like is the emitter's, in the scene (a screen emitter).
//
//   {"type": "CoinFlight", "coins": "Effects/Coins", "counter": "Canvas/HUD/Coins/Coin",
//    "vehicles": ["Buses/CityBus", ...]}

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class ParticleEmitter;
class TypeRegistry;
class UiElement;
}  // namespace engine

namespace game {

class CoinFlight : public engine::Component {
 public:
  engine::Ref<engine::ParticleEmitter> coins;
  engine::Ref<engine::UiElement> counter;
  engine::RefList<engine::Object> vehicles;

  int flights() const { return flights_; }

  void on_start() override;
  void on_late_update() override;

  static void describe(engine::TypeRegistry& types);

 private:
  // The driven bus on the screen, in reference pixels (the screen's centre without one).
  engine::Vec2 bus_on_screen() const;
  int balance_ = 0;
  int flights_ = 0;
};

}  // namespace game
