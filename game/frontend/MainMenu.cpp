/*
 * Start puts the stored sound switch in force and asks for two top banners, and each update
 * rewrites the coin label from the settings store. The handlers are registered by name in
 * describe, next to the fields they use. The three link handlers share one routine, which checks
 * an address before handing it to the device and logs it once it has opened. Going to the garage
 * runs as a sequence, so that the loading object can be seen before the scene changes.
 */
#include "game/frontend/MainMenu.h"

#include <string>

#include "engine/core/diagnostics.h"
#include "engine/core/engine_api.h"
#include "engine/core/event_log.h"
#include "engine/core/type_registry.h"
#include "engine/platform/app_settings.h"
#include "engine/platform/assets.h"
#include "engine/platform/device.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/label.h"
#include "game/ads/AdsManager.h"
#include "game/foundation/SavedKeys.h"
#include "game/foundation/SceneNames.h"
#include "game/foundation/SoundSwitch.h"

namespace game {

void MainMenu::on_start() {
  engine().device().set_keep_screen_awake(true);
  apply_stored_sound(engine());
  AdsManager& ads = AdsManager::current();
  ads.banner_operation("showAdMobBannerTopLeft");
  ads.banner_operation("showAdMobBannerTopRight");
}

// The balance is read anew on each update and not cached, so a change made to the store by other
// code shows without any notice to the menu.
void MainMenu::on_update() { cash->set_text(std::to_string(engine().settings().get_int(keys::TotalCash))); }

void MainMenu::play1() { start_sequence(GarageLoading()); }

engine::Sequence MainMenu::GarageLoading() {
  Garageloading->set_active(true);
  // The sequence gives control back here, so frames go on being drawn with the loading object up
  // for two seconds.
  co_await engine::wait_seconds(2.0);
  engine().load_scene(scenes::Garage);
}

void MainMenu::more() { open_link("more", "more"); }
void MainMenu::ppolicy() { open_link("ppolicy", "privacy"); }
void MainMenu::rateus() { open_link("rateus", "rate"); }

// Both failures return before the event is written, so a "link" event means the device accepted
// the address. The operation name serves only the message, while the key picks the setting: rateus
// passes "rateus" and "rate", so a report names MainMenu.rateus and the address comes from
// links.rate.
void MainMenu::open_link(std::string_view operation, std::string_view key) {
  const std::string address = engine::app_setting("links", key);
  // A link that does not open is an ordinary event for the player (the menu
  // stays as it is), said once in plain words, not a fault of the game.
  if (!engine::Device::is_web_address(address)) {
    engine().diagnostics().report((engine::assets_dir() / "app.json").string() + ": the link \"" + std::string(key) +
                                  "\" is '" + engine::echoed(address) +
                                  "', not an http or https address, so MainMenu." + std::string(operation) +
                                  " opens nothing; write a web address there");
    return;
  }
  if (!engine().device().open_url(address)) {
    engine().diagnostics().report("the link '" + engine::echoed(address) +
                                  "' did not open: no program to open web pages (xdg-open) was found");
    return;
  }
  engine().events().write("link", {{"address", address}});
}

void MainMenu::exityes() { engine().quit(); }

// Swaps the main panel for the exit panel and brings up a rectangle banner. exitback reverses the
// three steps, so a change to one belongs in the other as well; quitting itself is left to
// exityes.
void MainMenu::Yes() {
  panel[0].set_active(false);
  panel[1].set_active(true);
  AdsManager::current().banner_operation("showAdMobRectangleBannerBottomLeft");
}

void MainMenu::exitback() {
  panel[1].set_active(false);
  panel[0].set_active(true);
  AdsManager::current().banner_operation("hideAdmobBottomLeftBanner");
}

// musicoff is the switch that makes the game audible, musicon the one that
// silences it.
void MainMenu::musicoff() { switch_sound(engine(), true); }

void MainMenu::musicon() { switch_sound(engine(), false); }

void MainMenu::describe(engine::TypeRegistry& types) {
  types.add<MainMenu>("MainMenu")
      .field("panel", &MainMenu::panel)
      .field("cash", &MainMenu::cash)
      .field("InetrnetText", &MainMenu::InetrnetText)
      .field("Garageloading", &MainMenu::Garageloading)
      .field("adsloading", &MainMenu::adsloading)
      .operation("play1", &MainMenu::play1)
      .operation("more", &MainMenu::more)
      .operation("ppolicy", &MainMenu::ppolicy)
      .operation("rateus", &MainMenu::rateus)
      .operation("exityes", &MainMenu::exityes)
      .operation("Yes", &MainMenu::Yes)
      .operation("exitback", &MainMenu::exitback)
      .operation("musicoff", &MainMenu::musicoff)
      .operation("musicon", &MainMenu::musicon);
}

}  // namespace game
