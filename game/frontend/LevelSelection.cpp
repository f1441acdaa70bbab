/*
 * Opens level buttons from the stored progress, keeps the chosen level in levelno and moves on to
 * the gameplay scene through a timed sequence with an interstitial. Selectlevel makes the Next
 * button usable; Game starts the sequence.
 */
#include "game/frontend/LevelSelection.h"

#include "engine/core/engine_api.h"
#include "engine/core/type_registry.h"
#include "engine/platform/device.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/button.h"
#include "game/ads/AdsManager.h"
#include "game/foundation/ListEntries.h"
#include "game/foundation/SavedKeys.h"
#include "game/foundation/SceneNames.h"

namespace game {

namespace {
// The field name serves only the error message, which also gives the object's path, so a wrongly
// built scene entry can be found.
engine::Button& button_of(engine::Object& o, const char* field) {
  auto* button = o.get_component<engine::Button>();
  if (button == nullptr) engine::throw_missing_reference(std::string(field) + " button on '" + o.path() + "'");
  return *button;
}
}  // namespace

// Button n opens once the level with index n is completed; the pass only
// ever opens buttons.
void LevelSelection::on_start() {
  engine().set_time_scale(1.0);
  engine().device().set_keep_screen_awake(true);
  for (int n = 0; n < levelbutton.size(); ++n) {
    // Skipped buttons keep the state the scene gave them, so the scene has to supply them locked.
    if (engine().settings().get_int(keys::level(n)) != 1) continue;
    button_of(levelbutton[n], "levelbutton").set_interactable(true);
    // Hides the entry's marker; an entry without a child object stops the pass here, leaving later
    // buttons unopened.
    marker_of(levelbutton[n]).set_active(false);
  }
}

void LevelSelection::Selectlevel(int level) {
  // A second choice simply replaces the first; nothing is loaded until Game runs.
  levelno = level;
  button_of(*Next, "Next").set_interactable(true);
}

void LevelSelection::Game() {
  adsloading->set_active(true);
  start_sequence(gameplaywait());
}

// The scene loads five seconds after the start: two under the ad notice, then the interstitial
// request, then three under the loading screen. These are fixed times and do not depend on the ad.
engine::Sequence LevelSelection::gameplaywait() {
  co_await engine::wait_seconds(2.0);
  adsloading->set_active(false);
  AdsManager::current().showAdmobInterstitial();
  loading->set_active(true);
  co_await engine::wait_seconds(3.0);
  // The top-left banner is hidden just before the scene changes.
  AdsManager::current().banner_operation("hideAdmobTopLeftBanner");
  engine().load_scene(scenes::GameManager);
}

void LevelSelection::Back() { engine().load_scene(scenes::Garage); }

void LevelSelection::describe(engine::TypeRegistry& types) {
  types.add<LevelSelection>("LevelSelection")
      .field("levelbutton", &LevelSelection::levelbutton)
      .field("Next", &LevelSelection::Next)
      .field("loading", &LevelSelection::loading)
      .field("adsloading", &LevelSelection::adsloading)
      .operation("Selectlevel", &LevelSelection::Selectlevel)
      .operation("Game", &LevelSelection::Game)
      .operation("Back", &LevelSelection::Back);
}

}  // namespace game
