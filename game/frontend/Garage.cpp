/*
 * Shows one bus at a time and sells it for coins. The arrows move _index, and they and Buy finish
 * in SetVehicle, which redraws the price, buttons, coins and display vehicle. Ownership and coins
 * are read from the settings store on each redraw, so the screen keeps no copy that could go
 * stale.
 */
#include "game/frontend/Garage.h"

#include <span>
#include <string>

#include "engine/core/engine_api.h"
#include "engine/core/type_registry.h"
#include "engine/platform/device.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/label.h"
#include "game/ads/AdsManager.h"
#include "game/foundation/ListEntries.h"
#include "game/foundation/SavedKeys.h"
#include "game/foundation/SceneNames.h"

namespace game {

void Garage::on_start() {
  engine().set_time_scale(1.0);
  // The index is static and outlives this object, so it is reset before SetVehicle draws the first
  // bus.
  _index = 0;
  engine().device().set_keep_screen_awake(true);
  // The first bus is always owned.
  engine().settings().set_int(keys::Vehicle(0), 1);
  show_coins();
  SetVehicle();
}

// Only a stored 1 counts as owned; any other value leaves the bus for sale.
bool Garage::owned() const { return engine().settings().get_int(keys::Vehicle(_index)) == 1; }

void Garage::show_coins() { totalCoins->set_text(std::to_string(engine().settings().get_int(keys::TotalCash))); }

void Garage::SetVehicle() {
  // An index from outside the lists (a script, a stale value) is refused
  // before anything changes on screen.
  if (!index_in_list(*this, "SetVehicle", "Vehicle", _index, Vehicle.size()) ||
      !index_in_list(*this, "SetVehicle", "VehiclePrice", _index, static_cast<int>(VehiclePrice.size())))
    return;
  // The two branches set the same five elements to opposite states, so nothing is left over from
  // the bus shown before. An element added to one branch belongs in the other too.
  if (owned()) {
    price->set_text("0");
    buyButton->set_active(false);
    selectButton->set_active(true);
    lockimage->set_active(false);
    buybus->set_active(false);
  } else {
    // The index was checked against both lists above, so it is valid for the price here and for
    // the vehicle below.
    price->set_text(std::to_string(VehiclePrice[static_cast<std::size_t>(_index)]));
    buyButton->set_active(true);
    selectButton->set_active(false);
    lockimage->set_active(true);
    buybus->set_active(true);
  }
  show_coins();
  // All vehicles are switched off before one is switched on, so it does not matter which one was
  // showing.
  DisableAllVehicles();
  Vehicle[_index].set_active(true);
}

void Garage::DisableAllVehicles() {
  for (int i = 0; i < Vehicle.size(); ++i) Vehicle[i].set_active(false);
}

// The arrows' looks follow the six buses: 0 and 5 are the ends.
void Garage::Left() {
  // At index 0 the step is skipped but the screen is still redrawn.
  if (_index >= 1) --_index;
  if (_index == 0) BtnLeft->set_active(false);
  // Index 4 is reached from the right end by stepping 5 to 4, so the right arrow has to come back.
  if (_index == 4) BtnRight->set_active(true);
  SetVehicle();
}

void Garage::Right() {
  // The step stops at the last entry of Vehicle: with six entries, index 5 stays 5.
  if (_index < Vehicle.size() - 1) ++_index;
  if (_index == 5) BtnRight->set_active(false);
  // Stepping 0 to 1 leaves the left end, so the left arrow comes back.
  if (_index == 1) BtnLeft->set_active(true);
  SetVehicle();
}

void Garage::Buy() {
  // Checked before anything is read or stored, so a bad index can neither look up a price nor
  // write a Vehicle key.
  if (!index_in_list(*this, "Buy", "VehiclePrice", _index, static_cast<int>(VehiclePrice.size()))) return;
  // A bus that is already owned is not charged again; the call only redraws.
  if (!owned()) {
    const int cost = VehiclePrice[static_cast<std::size_t>(_index)];
    // The coins and the bus change together or not at all, from the balance
    // the file holds at that moment.
    const auto bought = engine().settings().update_ints({keys::TotalCash, keys::Vehicle(_index)},
                                                        [cost](std::span<std::int32_t> stored) {
                                                          // The values come in the order of the keys: [0] the
                                                          // coins, [1] the ownership. With 500 coins and a
                                                          // cost of 300, 200 coins remain and the bus is
                                                          // owned. With 200 coins the update is declined. A
                                                          // balance equal to the cost is enough and leaves 0.
                                                          if (stored[0] < cost) return false;
                                                          stored[0] -= cost;
                                                          stored[1] = 1;
                                                          return true;
                                                        });
    // Each outcome opens its own panel, so a lack of coins is not confused with a failed save.
    switch (bought) {
      case engine::SettingsStore::Update::Written:
        Panel[1].set_active(true);
        break;
      case engine::SettingsStore::Update::Declined:
        Panel[0].set_active(true);
        break;
      case engine::SettingsStore::Update::NotSaved:
        notSavedPanel->set_active(true);
        break;
    }
  }
  // Runs after every outcome; after a purchase it shows the new balance and swaps the buy button
  // for the select button.
  SetVehicle();
}

void Garage::Ok() {
  buypanl->set_active(false);
  lowpanal->set_active(false);
  if (notSavedPanel) notSavedPanel->set_active(false);
}

// Nothing has to be stored for the choice, since _index already holds it. The scene change happens
// in adwaiting.
void Garage::SelectVehicle() {
  specs->set_active(false);
  adsloading->set_active(true);
  start_sequence(adwaiting());
}

engine::Sequence Garage::adwaiting() {
  co_await engine::wait_seconds(2.0);
  // The sequence does not wait for the ad: if none is ready, loads are queued and the level
  // selection still opens 0.01 s later.
  AdsManager::current().showAdmobInterstitial();
  co_await engine::wait_seconds(0.01);
  engine().load_scene(scenes::LevelSelection);
}

void Garage::Back() { engine().load_scene(scenes::MainMenu); }

void Garage::describe(engine::TypeRegistry& types) {
  types.add<Garage>("Garage")
      .field("Panel", &Garage::Panel)
      .field("Vehicle", &Garage::Vehicle)
      .field("VehiclePrice",
             std::function<void(Garage&, const engine::FieldReader&)>([](Garage& g, const engine::FieldReader& r) {
               r.read(g.VehiclePrice);
               // Negative prices must be refused because Buy would pay them out: with 0 coins and
               // a cost of -50, the test 0 < -50 is false and the balance becomes 50. A price of 0
               // is accepted and makes the bus free.
               for (int p : g.VehiclePrice)
                 if (p < 0) r.fail("expects prices of 0 coins or more");
             }))
      .field("buyButton", &Garage::buyButton)
      .field("selectButton", &Garage::selectButton)
      .field("BtnLeft", &Garage::BtnLeft)
      .field("BtnRight", &Garage::BtnRight)
      .field("buypanl", &Garage::buypanl)
      .field("lowpanal", &Garage::lowpanal)
      .field("lockimage", &Garage::lockimage)
      .field("buybus", &Garage::buybus)
      .field("totalCoins", &Garage::totalCoins)
      .field("price", &Garage::price)
      .field("adsloading", &Garage::adsloading)
      .field("specs", &Garage::specs)
      .field("notSavedPanel", &Garage::notSavedPanel)
      .operation("Left", &Garage::Left)
      .operation("Right", &Garage::Right)
      .operation("Buy", &Garage::Buy)
      .operation("Ok", &Garage::Ok)
      .operation("SelectVehicle", &Garage::SelectVehicle)
      .operation("Back", &Garage::Back)
      .operation("SetVehicle", &Garage::SetVehicle)
      .operation("DisableAllVehicles", &Garage::DisableAllVehicles);
}

}  // namespace game
