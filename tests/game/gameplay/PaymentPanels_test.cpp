// The gameplay scene's payment panels: paying is the only way on while the
// balance holds the price; passing without paying is offered only on the
// short-of-coins panel, with the pass of the payment's own kind.

#include <string>

#include "engine/physics/rigid_body.h"
#include "engine/ui/label.h"
#include "tests/game/gameplay/gameplay_scene.h"

namespace {

class PaymentPanels : public gameplay_testing::LevelScene {};

struct PaymentCase {
  int level;
  const char* volume;  // the volume that shows the panel
  const char* panel;
  const char* pass;   // the pass button on the short-of-coins panel
  const char* other;  // the pass that must stay hidden
};

const PaymentCase kPayments[] = {
    {2, "Levels/Level3/Volumes/03_com2", "Canvas/FuelPanel", "DriveOnUnfuelled", "DriveOn"},
    {4, "Levels/Level5/Volumes/02_toll", "Canvas/TollPanel", "DriveOn", "DriveOnUnfuelled"},
    {7, "Levels/Level8/Volumes/01_bridge", "Canvas/BridgePanel", "DriveOn", "DriveOnUnfuelled"},
    {9, "Levels/Level10/Volumes/01_toll1", "Canvas/EastTollPanel", "DriveOn", "DriveOnUnfuelled"},
};

int usable_buttons(engine::Object& o) {
  int n = 0;
  if (auto* b = o.get_component<engine::Button>(); b != nullptr && b->usable()) ++n;
  for (const auto& child : o.children()) n += usable_buttons(*child);
  return n;
}

TEST_F(PaymentPanels, AShortBalanceSwapsThePaymentPanelForTheShortPanelWithItsOwnPass) {
  for (const PaymentCase& c : kPayments) {
    SCOPED_TRACE(c.panel);
    start(c.level, 150);
    player().on_trigger_enter(object(c.volume));
    ASSERT_TRUE(shown(c.panel));
    EXPECT_EQ(usable_buttons(object(c.panel)), 1) << "PAY only";
    ASSERT_TRUE(press(std::string(c.panel) + "/Pay200"));
    EXPECT_FALSE(shown(c.panel)) << "no stacking";
    ASSERT_TRUE(shown("Canvas/ShortOfCoins"));
    EXPECT_TRUE(shown(std::string("Canvas/ShortOfCoins/") + c.pass));
    EXPECT_FALSE(shown(std::string("Canvas/ShortOfCoins/") + c.other));
    ASSERT_TRUE(press(std::string("Canvas/ShortOfCoins/") + c.pass));
    EXPECT_FALSE(shown("Canvas/ShortOfCoins"));
    EXPECT_EQ(engine_->settings().get_int(game::keys::TotalCash), 150);
    if (c.level == 2)
      EXPECT_TRUE(shown("Canvas/Refuelling"));
    else
      EXPECT_FLOAT_EQ(bus().get_component<engine::RigidBody>()->drag(), 0.01f) << "the bus drives on";
  }
}

TEST_F(PaymentPanels, WithTheCoinsPayTakesThemAndTheShortPanelNeverShows) {
  for (const PaymentCase& c : kPayments) {
    SCOPED_TRACE(c.panel);
    start(c.level, 250);
    player().on_trigger_enter(object(c.volume));
    ASSERT_TRUE(press(std::string(c.panel) + "/Pay200"));
    EXPECT_FALSE(shown(c.panel));
    EXPECT_FALSE(shown("Canvas/ShortOfCoins"));
    EXPECT_EQ(engine_->settings().get_int(game::keys::TotalCash), 50);
  }
}

TEST_F(PaymentPanels, TheCompletePanelShowsTheBalanceWithTheLevelsPay) {
  start(0, 120);
  manager().complete();
  frames(26 * 60 + 2);
  ASSERT_TRUE(shown("Canvas/CompletePanel"));
  EXPECT_EQ(object("Canvas/CompletePanel/Balance").get_component<engine::Label>()->text(), "Your balance: 620 coins");
  EXPECT_EQ(manager().cash->text(), "620") << "the HUD counter shows the stored balance";
}

// The fuel payment is no refresh point of the level flow, nor is a balance
// changed from outside the level; the HUD counter follows the store anyway.
TEST_F(PaymentPanels, TheHudCounterShowsTheStoredBalanceAtEveryFrame) {
  start(2, 1000);
  const auto stored = [&] { return std::to_string(engine_->settings().get_int(game::keys::TotalCash)); };
  player().on_trigger_enter(object("Levels/Level3/Volumes/03_com2"));
  ASSERT_TRUE(press("Canvas/FuelPanel/Pay200"));
  for (int frame = 0; frame < 7 * 60; ++frame) {
    frames(1);
    ASSERT_EQ(manager().cash->text(), stored()) << "frame " << frame;
  }
  EXPECT_EQ(stored(), "1300") << "paid 200, then the level's 500";
  engine_->settings().set_int(game::keys::TotalCash, 42);
  frames(1);
  EXPECT_EQ(manager().cash->text(), "42");
}

}  // namespace
