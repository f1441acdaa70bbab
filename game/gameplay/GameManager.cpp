/*
 * Carries one attempt at a level from scene start to its outcome and on to the next scene.
 * on_start sets up the level and bus named by two static indices, which outlive the scene, so a
 * reload plays whatever they hold then. complete and fail share one flag, so the first call
 * decides the attempt; each then starts timed sequences that end by showing a panel. Pausing holds
 * the bus's body, while the settings screen stops the clock.
 */
#include "game/gameplay/GameManager.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/audio/audio_player.h"
#include "engine/core/engine_api.h"
#include "engine/core/event_log.h"
#include "engine/core/type_registry.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/device.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/label.h"
#include "game/ads/AdsManager.h"
#include "game/foundation/SavedKeys.h"
#include "game/foundation/SceneNames.h"
#include "game/foundation/SoundSwitch.h"
#include "game/frontend/Garage.h"
#include "game/frontend/LevelSelection.h"
#include "game/gameplay/Player.h"
#include "sdk/vehicle/mobile_control_mode.h"

namespace game {

void GameManager::on_start() {
  const int level = LevelSelection::levelno;
  const int vehicle = Garage::_index;
  // restart reloads the scene without touching the clock, so a time scale of 0 left by setting1 is
  // put right here.
  engine().set_time_scale(1.0);
  engine().device().set_keep_screen_awake(true);
  // The index counts from 0 and the label from 1: level 0 reads "1".
  Levelno->set_text(std::to_string(level + 1));
  Levels[level].set_active(true);
  // Placed and turned before it is switched on, so the bus is already at its start marker when it
  // becomes active.
  vehicles[vehicle].set_position(Startpos[level].position());
  vehicles[vehicle].set_rotation(Startpos[level].rotation());
  vehicles[vehicle].set_active(true);
  refresh_coins();
  apply_stored_sound(engine());
}

// The label keeps only the text it is given, so a later change to the stored balance shows after
// another call.
void GameManager::refresh_coins() { cash->set_text(std::to_string(engine().settings().get_int(keys::TotalCash))); }

// The event log line that tests and the autopilot follow a level by.
void GameManager::log_outcome(const char* outcome) {
  outcome_ = outcome;
  engine().events().write(
      "outcome", {{"outcome", std::string(outcome)}, {"level", static_cast<std::int64_t>(LevelSelection::levelno)}});
}

void GameManager::complete() {
  // One outcome per attempt: a level never pays twice or shows both panels.
  if (outcome_decided_) return;
  outcome_decided_ = true;
  log_outcome("complete");
  auto& settings = engine().settings();
  // From the balance the file holds, in one transaction; a balance near the
  // 32-bit limit stays at the limit instead of wrapping negative.
  settings.update_int(keys::TotalCash, [](std::int32_t stored) {
    // The sum is taken in 64 bits because a 32-bit one would overflow before min could cap it. A
    // balance of 1200 becomes 1700, and 2147483600 becomes 2147483647.
    return std::optional<std::int32_t>(
        static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{stored} + 500, INT32_MAX)));
  });
  // Each level has its own key, so winning a level again in a later attempt just writes the same
  // 1, while the 500 coins are paid again.
  settings.set_int(keys::level(LevelSelection::levelno), 1);
  start_sequence(fireworks());
}

// The level-complete panel comes 26 seconds after the win: 5 here, then 21 in the next sequence
// with adsloading shown.
engine::Sequence GameManager::fireworks() {
  co_await engine::wait_seconds(5.0);
  bus->hide_walked_off_figures();
  adsloading->set_active(true);
  start_sequence(caompletepaneldelay());
}

engine::Sequence GameManager::caompletepaneldelay() {
  co_await engine::wait_seconds(21.0);
  adsloading->set_active(false);
  Panel[2].set_active(true);
}

void GameManager::fail() {
  // The flag is shared with complete, so a failure after a win changes nothing, and a win after a
  // failure pays nothing.
  if (outcome_decided_) return;
  outcome_decided_ = true;
  log_outcome("fail");
  // Every vehicle, selected or not.
  for (int i = 0; i <= 5; ++i) body_of_vehicle(i).set_kinematic(true);
  // Reached only if each body in the loop was found; a vehicle without one throws after the
  // outcome is logged and before any panel is due.
  adsloading->set_active(true);
  start_sequence(faildelay());
}

engine::Sequence GameManager::faildelay() {
  co_await engine::wait_seconds(2.0);
  adsloading->set_active(false);
  Panel[1].set_active(true);
}

void GameManager::pausee() {
  // Only the bus is held; the clock and the level's sequences go on.
  body_of_vehicle(Garage::_index).set_kinematic(true);
  adsloading->set_active(true);
  start_sequence(pausedelay());
}

engine::Sequence GameManager::pausedelay() {
  co_await engine::wait_seconds(2.0);
  adsloading->set_active(false);
  Panel[0].set_active(true);
}

// Releases only the selected bus, the one pausee holds, so the index must not change between the
// two calls.
void GameManager::resumee() {
  body_of_vehicle(Garage::_index).set_kinematic(false);
  Panel[0].set_active(false);
}

// Stops the clock instead of the bus's body, so it needs settingback, not resumee, to undo it.
void GameManager::setting1() {
  engine().set_time_scale(0.0);
  setting->set_active(true);
}

void GameManager::settingback() {
  // Sets normal speed outright instead of bringing back an earlier scale.
  engine().set_time_scale(1.0);
  setting->set_active(false);
}

void GameManager::restart() { engine().reload_active_scene(); }

void GameManager::Next() {
  engine().set_time_scale(1.0);
  // With 10 levels, index 8 moves on to 9 and reloads, while index 9 falls through to the menu.
  if (LevelSelection::levelno < Levels.size() - 1) {
    ++LevelSelection::levelno;
    engine().reload_active_scene();
    return;
  }
  // After the last level: back to the menu; the index stays on that level.
  engine().load_scene(scenes::MainMenu);
  hide_banners();
}

void GameManager::Home() {
  engine().load_scene(scenes::MainMenu);
  hide_banners();
}

void GameManager::Steering() {
  // The stored value, 0 here and 1 in Touch, keeps the choice; the call after it switches the
  // running control mode.
  engine().settings().set_int(keys::MyControl, 0);
  sdk::vehicle::set_mobile_control_mode(sdk::vehicle::MobileControlMode::SteeringWheel);
}

void GameManager::Touch() {
  engine().settings().set_int(keys::MyControl, 1);
  sdk::vehicle::set_mobile_control_mode(sdk::vehicle::MobileControlMode::TouchButtons);
}

// musicoff is the switch that makes the game audible, musicon the one that
// silences it.
void GameManager::musicoff() { switch_sound(engine(), true); }

void GameManager::musicon() { switch_sound(engine(), false); }

void GameManager::mroron() {
  // The bounds are fixed and do not follow the list's size, so mirror needs an entry for whichever
  // index from 0 to 6 is selected. Other indices are ignored.
  if (Garage::_index >= 0 && Garage::_index <= 6) mirror[Garage::_index].set_active(true);
}

void GameManager::mroroff() {
  if (Garage::_index >= 0 && Garage::_index <= 6) mirror[Garage::_index].set_active(false);
}

// Callers get a reference and need no null check: a vehicle without a physics body throws, with
// the list's field name and the index in the message.
engine::RigidBody& GameManager::body_of_vehicle(int index) const {
  auto* body = vehicles[index].get_component<engine::RigidBody>();
  if (body == nullptr)
    engine::throw_missing_reference(vehicles.field() + "[" + std::to_string(index) + "] physics body");
  return *body;
}

// Without an ad service (a level started directly) this stops here like any
// missing scene reference; the scene change is already requested.
void GameManager::hide_banners() {
  AdsManager& ads = AdsManager::current();
  ads.banner_operation("hideAdmobTopLeftBanner");
  ads.banner_operation("hideAdmobTopRightBanner");
  ads.banner_operation("hideAdmobBottomLeftBanner");
}

void GameManager::describe(engine::TypeRegistry& types) {
  // The strings are the names the scene data uses and need not match the members: vehicles is
  // registered as "Player". Renaming a member is harmless, but changing a string breaks the scenes
  // that use it.
  types.add<GameManager>("GameManager")
      .field("Panel", &GameManager::Panel)
      .field("Levels", &GameManager::Levels)
      .field("Firework", &GameManager::Firework)
      .field("Startpos", &GameManager::Startpos)
      .field("Player", &GameManager::vehicles)
      .field("mirror", &GameManager::mirror)
      .field("Levelno", &GameManager::Levelno)
      .field("healthbar1", &GameManager::healthbar1)
      .field("healthbar2", &GameManager::healthbar2)
      .field("healthbar3", &GameManager::healthbar3)
      .field("setting", &GameManager::setting)
      .field("adsloading", &GameManager::adsloading)
      .field("cash", &GameManager::cash)
      .field("bus", &GameManager::bus)
      .operation("complete", &GameManager::complete)
      .operation("fail", &GameManager::fail)
      .operation("pausee", &GameManager::pausee)
      .operation("resumee", &GameManager::resumee)
      .operation("setting1", &GameManager::setting1)
      .operation("settingback", &GameManager::settingback)
      .operation("restart", &GameManager::restart)
      .operation("Next", &GameManager::Next)
      .operation("Home", &GameManager::Home)
      .operation("Steering", &GameManager::Steering)
      .operation("Touch", &GameManager::Touch)
      .operation("musicoff", &GameManager::musicoff)
      .operation("musicon", &GameManager::musicon)
      .operation("mroron", &GameManager::mroron)
      .operation("mroroff", &GameManager::mroroff);
}

}  // namespace game
