// Coins fly to the HUD's counter when the balance rises and from it when a payment takes some.

#include "game/gameplay/CoinFlight.h"

#include "engine/render/particle_emitter.h"
#include "engine/ui/ui_element.h"
#include "tests/game/gameplay/gameplay_scene.h"

namespace {

class CoinFlight : public gameplay_testing::LevelScene {};

TEST_F(CoinFlight, EarnedCoinsFlyToTheCounterAndPaidOnesFlyFromIt) {
  start(4, 1000);
  const auto& coins = object("Effects/Coins").get_component<engine::ParticleEmitter>()->particles();
  const engine::Vec2 counter =
      object("Canvas/HUD/Coins/Coin").get_component<engine::UiElement>()->screen_rect().centre();
  frames(5);
  EXPECT_TRUE(coins.empty()) << "nothing moved";
  for (const int change : {+500, -200}) {
    engine_->settings().set_int(game::keys::TotalCash, engine_->settings().get_int(game::keys::TotalCash) + change);
    frames(1);
    ASSERT_FALSE(coins.empty()) << change;
    const float start = (coins.front().at - counter).length();
    if (change > 0) {
      EXPECT_GT(start, 50.0f) << "from the bus";
      frames(59);  // four fifths of the longest life
      for (const auto& p : coins) EXPECT_LT((p.at - counter).length(), 2.0f);
    } else {
      EXPECT_LT(start, 10.0f) << "from the counter";
    }
    frames(80);
    EXPECT_TRUE(coins.empty()) << change;
  }
}

}  // namespace
