// The garage on its real scene: browsing the six buses, buying with coins,
// choosing the bus for the levels, and a purchase whose write fails.

#include "game/frontend/Garage.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/game/frontend/front_end_screen.h"
#include "tests/support/full_disk.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using frontend_testing::Screen;
using testing_support::FullDisk;

// Drives the garage scene through its buttons, or by direct calls where a button is hidden, and
// checks what is shown, what is stored and which scene follows. One fixture opens the scene and
// reads the bus on display, and the purchase cases build on it with a balance set relative to the
// bus's price. The disk cases make their own screen on a temporary folder, because they must close
// the settings store and read it again. The browsing position is the static Garage::_index, which
// is still readable after the garage scene has gone.
constexpr int kBuses = 6;

class GarageScreen : public ::testing::Test {
 protected:
  // Coins are stored before the scene opens, so the garage starts with them. Without a value the
  // key is left alone, which is not the same as storing 0.
  void open(std::optional<int> coins = std::nullopt) {
    if (coins) screen_.settings().set_int("TotalCash", *coins);
    screen_.open("Garage");
  }
  // Looks the component up on each call, so it still works after the scene has been left and
  // loaded again.
  game::Garage& garage() { return screen_.component<game::Garage>("Garage"); }
  int price_of(int bus) { return garage().VehiclePrice.at(static_cast<std::size_t>(bus)); }
  // Browses with the arrows, as a player does, to this bus.
  void show_bus(int bus) {
    while (game::Garage::_index < bus) ASSERT_TRUE(screen_.press("Canvas/BtnRight"));
  }
  // Returns -1 when no bus is on display. It goes through all six so that a second visible bus
  // fails the test instead of being hidden by the first match.
  int shown_bus() {
    int shown = -1;
    for (int bus = 0; bus < kBuses; ++bus) {
      if (!screen_.shown("Showroom/Bus" + std::to_string(bus))) continue;
      EXPECT_EQ(shown, -1) << "two buses on display";
      shown = bus;
    }
    return shown;
  }
  // The buttons and labels of the bus on display, owned or for sale.
  void expect_shown_as(int bus, bool owned) {
    SCOPED_TRACE("bus " + std::to_string(bus));
    EXPECT_EQ(shown_bus(), bus);
    // An owned bus shows a price of 0, not its purchase price.
    EXPECT_EQ(screen_.text("Canvas/Price"), owned ? "0" : std::to_string(price_of(bus)));
    EXPECT_EQ(screen_.shown("Canvas/Select"), owned);
    EXPECT_EQ(screen_.shown("Canvas/Buy"), !owned);
    EXPECT_EQ(screen_.shown("Canvas/Lock"), !owned);
    EXPECT_EQ(screen_.shown("Canvas/BuyBus"), !owned);
  }

  Screen screen_;
};

TEST_F(GarageScreen, ArrowsStepFromTheFirstBusToTheLastAndBackShowingEachEnd) {
  open();
  ASSERT_EQ(garage().Vehicle.size(), kBuses);
  EXPECT_FALSE(screen_.shown("Canvas/BtnLeft"));
  EXPECT_TRUE(screen_.shown("Canvas/BtnRight"));
  expect_shown_as(0, true);

  for (int bus = 1; bus < kBuses; ++bus) {
    ASSERT_TRUE(screen_.press("Canvas/BtnRight"));
    EXPECT_EQ(game::Garage::_index, bus);
    EXPECT_TRUE(screen_.shown("Canvas/BtnLeft")) << bus;
    // The right arrow shows for buses 1 to 4 and goes at 5, the last one.
    EXPECT_EQ(screen_.shown("Canvas/BtnRight"), bus < 5) << bus;
    expect_shown_as(bus, false);
  }
  // Past the last bus (from a script; the arrow is hidden): it stays.
  screen_.engine->call_operation(garage(), "Right");
  EXPECT_EQ(game::Garage::_index, 5);
  EXPECT_FALSE(screen_.shown("Canvas/BtnRight"));

  for (int bus = 4; bus >= 0; --bus) {
    ASSERT_TRUE(screen_.press("Canvas/BtnLeft"));
    EXPECT_EQ(game::Garage::_index, bus);
    EXPECT_EQ(screen_.shown("Canvas/BtnLeft"), bus > 0) << bus;
    EXPECT_TRUE(screen_.shown("Canvas/BtnRight")) << bus;
    expect_shown_as(bus, bus == 0);
  }
  // The left arrow is hidden at bus 0, so the operation is called directly to show that the index
  // does not fall to -1.
  screen_.engine->call_operation(garage(), "Left");
  EXPECT_EQ(game::Garage::_index, 0);
  EXPECT_FALSE(screen_.shown("Canvas/BtnLeft"));
  EXPECT_TRUE(screen_.events_of("setting").empty()) << "browsing writes nothing";
}

struct Purchase {
  const char* name;
  // For a price p, 0 stores p and the purchase leaves 0 coins; -1 stores p - 1 and is refused.
  std::optional<int> above_price;  // the balance minus the price; none: no balance stored
  bool bought;
};

class GaragePurchase : public GarageScreen, public ::testing::WithParamInterface<Purchase> {};

TEST_P(GaragePurchase, TakesThePriceAndGivesTheBusOnlyWhenTheCoinsSuffice) {
  open();
  const int price = price_of(2);
  const bool stored = GetParam().above_price.has_value();
  const int balance = price + GetParam().above_price.value_or(0);
  // Stored after the scene has opened, so the purchase has to go by the balance in the settings
  // and not by one remembered from opening.
  if (stored) screen_.settings().set_int("TotalCash", balance);
  show_bus(2);
  // Drops what the setup recorded, so that any setting event found below comes from the press on
  // Buy.
  screen_.events.clear();

  ASSERT_TRUE(screen_.press("Canvas/Buy"));
  if (GetParam().bought) {
    EXPECT_EQ(screen_.settings().get_int("TotalCash"), balance - price);
    EXPECT_EQ(screen_.settings().get_int("Vehicle2"), 1);
    EXPECT_TRUE(screen_.shown("Canvas/PurchaseDone"));
    EXPECT_FALSE(screen_.shown("Canvas/NotEnoughCoins"));
    EXPECT_EQ(screen_.text("Canvas/Coins/Amount"), std::to_string(balance - price));
  } else {
    EXPECT_TRUE(screen_.events_of("setting").empty()) << "nothing is written";
    // A refused purchase must not create the balance key either: in the case with no coins stored
    // it stays absent.
    EXPECT_EQ(screen_.settings().has_key("TotalCash"), stored);
    EXPECT_FALSE(screen_.settings().has_key("Vehicle2"));
    EXPECT_TRUE(screen_.shown("Canvas/NotEnoughCoins"));
    EXPECT_FALSE(screen_.shown("Canvas/PurchaseDone"));
  }
  expect_shown_as(2, GetParam().bought);
  // A purchase does not choose the bus.
  EXPECT_TRUE(screen_.loads_of("LevelSelection").empty());

  // Either panel's Ok closes it.
  ASSERT_TRUE(screen_.press(GetParam().bought ? "Canvas/PurchaseDone/Box/Ok" : "Canvas/NotEnoughCoins/Box/Ok"));
  EXPECT_FALSE(screen_.shown("Canvas/PurchaseDone"));
  EXPECT_FALSE(screen_.shown("Canvas/NotEnoughCoins"));
}

INSTANTIATE_TEST_SUITE_P(Garage, GaragePurchase,
                         ::testing::Values(Purchase{"ExactlyThePrice", 0, true}, Purchase{"OneCoinTooFew", -1, false},
                                           Purchase{"NoCoinsStored", std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GarageScreen, BuyOnAnOwnedBusWritesNothingAndShowsNoPanel) {
  // Ownership is the value 1 under the bus's key, stored before the scene opens.
  screen_.settings().set_int("Vehicle3", 1);
  open(50000);
  show_bus(3);
  screen_.events.clear();
  ASSERT_FALSE(screen_.shown("Canvas/Buy"));
  // 50000 coins are on hand, so a missing ownership check would show up as a lower balance or a
  // panel.
  screen_.engine->call_operation(garage(), "Buy");  // its button is hidden: a script's call
  EXPECT_TRUE(screen_.events_of("setting").empty());
  EXPECT_EQ(screen_.settings().get_int("TotalCash"), 50000);
  EXPECT_FALSE(screen_.shown("Canvas/PurchaseDone"));
  EXPECT_FALSE(screen_.shown("Canvas/NotEnoughCoins"));
  expect_shown_as(3, true);
}

TEST_F(GarageScreen, EveryVisitStartsAtTheFirstBusWhateverWasChosenBefore) {
  screen_.settings().set_int("Vehicle3", 1);
  open();
  show_bus(3);
  ASSERT_TRUE(screen_.press("Canvas/Select"));
  // The switch comes after 121 frames, about 2.02 s at 60 frames a second, so 2.1 s is just past
  // it.
  screen_.run_for(2.1);
  ASSERT_EQ(screen_.engine->active_scene().name(), "LevelSelection");
  EXPECT_EQ(game::Garage::_index, 3) << "the bus chosen is the bus of the levels";

  ASSERT_TRUE(screen_.press("Canvas/Back"));
  screen_.frame(2);
  ASSERT_EQ(screen_.engine->active_scene().name(), "Garage");
  // The index was 3 in the level selection, so opening the garage must set it back itself.
  EXPECT_EQ(game::Garage::_index, 0);
  expect_shown_as(0, true);
  EXPECT_FALSE(screen_.shown("Canvas/BtnLeft"));
  EXPECT_TRUE(screen_.shown("Canvas/BtnRight"));
}

TEST_F(GarageScreen, SelectGoesToLevelSelectionTwoSecondsAndAFrameAfterTheFirstPress) {
  open();
  show_bus(0);
  ASSERT_TRUE(screen_.shown("Canvas/Specs"));
  // Two seconds of 60 frames and one more make 121 frames.
  frontend_testing::expect_one_hand_over(screen_, "Canvas/Select", "LevelSelection", 2 * 60 + 1);
}

TEST_F(GarageScreen, SelectHidesTheSpecsAndShowsTheAdOverlay) {
  open();
  ASSERT_TRUE(screen_.press("Canvas/Select"));
  EXPECT_FALSE(screen_.shown("Canvas/Specs"));
  EXPECT_TRUE(screen_.shown("Canvas/AdsLoading"));
}

struct DiskFills {
  const char* name;
  bool after_first_key;  // false: before the press
};

class GarageStore : public ::testing::TestWithParam<DiskFills> {};

// The coins and the bus are written in one transaction: whenever the disk
// fills during a purchase, the settings file holds both changes or neither.
TEST_P(GarageStore, APurchaseWhoseWriteFailsTakesNoCoinsWithoutTheBus) {
  // Declared before the screen and outliving it, so the same settings file can be opened again at
  // the end.
  const testing_support::TempFolder folder("garage");
  // The store's write-ahead log, where a commit is written first. Its size at the chosen moment is
  // what the full disk is set up with.
  const fs::path journal = folder / (std::string(engine::SettingsStore::kFileName) + "-wal");
  std::optional<FullDisk> full;
  bool armed = GetParam().after_first_key;  // the disk fills when the first key is heard
  int price = 0;
  {
    Screen screen(folder);
    screen.settings().set_int("TotalCash", 5000);
    screen.open("Garage");
    price = screen.component<game::Garage>("Garage").VehiclePrice.at(1);
    // With enough coins for the bus, a purchase that fails here can be blamed on the disk and not
    // on the balance.
    ASSERT_LE(price, 5000);
    ASSERT_TRUE(screen.press("Canvas/BtnRight"));
    // Asking for the size of a missing file would throw, so the journal must exist before the disk
    // is filled.
    ASSERT_TRUE(fs::exists(journal));

    screen.engine->events().add_listener([&](const std::string& line) {
      if (!armed || !testing_support::carries(nlohmann::json::parse(line), {{"type", "setting"}})) return;
      // Disarmed at the first setting event, so the disk fills once, between the first key being
      // heard and the second. If the keys were written one by one, the second would now fail and
      // leave coins and bus out of step.
      armed = false;
      full.emplace(fs::file_size(journal));
    });
    if (!GetParam().after_first_key) full.emplace(fs::file_size(journal));
    ASSERT_TRUE(screen.press("Canvas/Buy"));
    // The disk has room again before the results are read and the panel is closed.
    full.reset();
    const bool bought = screen.settings().get_int("Vehicle1") == 1;
    // Filled before the press, the purchase fails whole. Filled after the first key is heard, it
    // succeeds whole, because both keys were already committed together.
    EXPECT_EQ(bought, GetParam().after_first_key);
    EXPECT_EQ(screen.settings().get_int("TotalCash"), bought ? 5000 - price : 5000);
    EXPECT_EQ(screen.shown("Canvas/PurchaseDone"), bought);
    // The player is told when the purchase did not go through.
    EXPECT_EQ(screen.shown("Canvas/PurchaseNotSaved"), !bought);
    EXPECT_FALSE(screen.shown("Canvas/NotEnoughCoins"));
    if (!bought) {
      ASSERT_TRUE(screen.press("Canvas/PurchaseNotSaved/Box/Ok"));
    }
    EXPECT_FALSE(screen.shown("Canvas/PurchaseNotSaved"));
  }
  // The first screen and its store are gone by now, so these values come from the file and not
  // from memory.
  auto reopened = engine::SettingsStore::open(folder, [](const std::string&) {});
  const bool bought = reopened->get_int("Vehicle1") == 1;
  EXPECT_EQ(bought, GetParam().after_first_key);
  EXPECT_EQ(reopened->get_int("TotalCash"), bought ? 5000 - price : 5000);
}

INSTANTIATE_TEST_SUITE_P(Garage, GarageStore,
                         ::testing::Values(DiskFills{"BeforeThePress", false}, DiskFills{"AfterTheFirstKey", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
