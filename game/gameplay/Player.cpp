#include "game/gameplay/Player.h"

#include <cstdint>
#include <optional>
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/engine_api.h"
#include "engine/core/type_registry.h"
#include "engine/path/path_follower.h"
#include "engine/physics/rigid_body.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/label.h"
#include "game/foundation/SavedKeys.h"
#include "game/frontend/Garage.h"
#include "game/frontend/LevelSelection.h"
#include "game/gameplay/GameManager.h"

namespace game {

// The opening row of the level being played: what is shown, in order, and the
// sequence that plays it.
void Player::on_start() {
  chance = 0;
  opening_over_ = false;
  engine().set_time_scale(1.0);
  switch (LevelSelection::levelno) {
    case 0:
      show(*skip);
      start_sequence(delay());
      break;
    case 1:
      show(*skip);
      show(*Camlevel2);
      show(Man, {11, 12, 13, 14});
      start_sequence(delaylvl2());
      break;
    case 2:
      show(Man, {11, 12, 13, 14});
      show(Man, {20, 21, 22, 23});
      show(*rccam);
      show(*skip);
      start_sequence(delayl3());
      break;
    case 3:
      show(Man, {11, 12, 13, 14});
      show(Man, {20, 21, 22, 23});
      show(Man, {27, 28, 29});
      show(*rccam);
      show(INS[3]);
      show(*startbutton);
      break;
    case 4:
      show(Man, {11, 12, 13, 14});
      show(Man, {20, 21, 22, 23});
      show(Man, {27, 28, 29});
      show(*rccam);
      show(*UI);
      break;
    case 5:
      show(*startbutton);
      show(*rccam);
      break;
    case 6:
      show(*rccam);
      start_sequence(Delayl7());
      break;
    case 7:
      show(*rccam);
      show(Man, {43, 44});
      start_sequence(delayl8());
      break;
    case 8:
      show(*rccam);
      show(Man, {48, 49, 50});
      show(Man, {43, 44});
      start_sequence(delayl9());
      break;
    case 9:
      show(*rccam);
      show(Man, {48, 49, 50});
      show(Man, {43, 44});
      show(Man, {53, 54});
      show(INS[7]);
      break;
    default:
      break;
  }
}

// Closes the first instruction panel and starts the opening cut of the first level.
void Player::INS1OK() {
  hide(INS[0]);
  WADoor->set_enabled(true);
  component_of<engine::Animator>(*CAM, "animation controller").set_bool("move", true);
  walk(Man[0], "Walk", 1.0f);
  walk(Man[1], "Walk", 2.0f);
  walk(Man[2], "Walk", 6.0f);
  walk(Man[3], "Walk", 5.0f);
  walk(Man[4], "Walk", 3.0f);
  start_sequence(delay1());
}

// Skipping ends the opening for good: its sequences still run to their end
// (their figures and cameras are in the hidden opening), but START and the
// welcome panel show now, once, and never again. The second level's welcome
// comes at its opening's end; the first level's opens the opening itself,
// so it goes.
void Player::skips() {
  hide(*animations);
  hide(*animation1);
  hide(*animation2);
  show(*rccam);
  hide(*skip);
  hide(INS[0]);
  if (!opening_over_ && LevelSelection::levelno == 1) show(INS[2]);
  end_opening();
  hide(Man, {24, 25, 26});
  show(Man, {27, 28, 29});
}

void Player::end_opening() {
  if (opening_over_) return;
  opening_over_ = true;
  show(*startbutton);
}

void Player::startb() {
  show(*star);
  show(*UI);
  start_sequence(stardelay());
}

// Fuel: the bus stays braked and the level completes 5 s later; the coin
// display keeps the balance from before the payment.
void Player::paymoney() {
  if (!take_payment()) return;
  show(*feul);
  hide(Panel[0]);
  start_sequence(afterfuel());
}

// First toll.
void Player::coml5() {
  if (!take_payment()) return;
  release();
  hide(Panel[1]);
  game->refresh_coins();
}

// The bridge: it opens for the cargo ship and the camera shows it for 10 s.
void Player::coml8() {
  if (!take_payment()) return;
  release();
  hide(Panel[2]);
  bridges->set_enabled(true);
  cargoship->set_enabled(true);
  show(*caml8);
  start_sequence(afterbridge());
  game->refresh_coins();
}

// Second toll.
void Player::coml10() {
  if (!take_payment()) return;
  release();
  hide(Panel[3]);
  tool->set_enabled(true);
  game->refresh_coins();
}

// Passes either toll or the bridge without paying: the effects of all three.
void Player::Continue() {
  release();
  engine().set_time_scale(1.0);
  game->refresh_coins();
  hide(Panel, {1, 2, 3});
  bridges->set_enabled(true);
  cargoship->set_enabled(true);
  show(*caml8);
  tool->set_enabled(true);
  start_sequence(afterbridge());
}

// Passes the fuel point without paying.
void Player::Continuel3() {
  show(*feul);
  hide(Panel[0]);
  start_sequence(afterfuel());
}

// --- Shared steps ------------------------------------------------------------

engine::RigidBody& Player::body() const { return component_of<engine::RigidBody>(object(), "physics body"); }

engine::RigidBody& Player::selected_vehicle_body() const {
  return component_of<engine::RigidBody>(game->vehicles[Garage::_index], "physics body");
}

void Player::brake() { body().set_drag(10.0f); }

void Player::release() { body().set_drag(0.01f); }

void Player::walk(engine::Object& figure, std::string_view flag, float speed) {
  component_of<engine::Animator>(figure, "animation controller").set_bool(flag, true);
  component_of<engine::PathFollower>(figure, "path follower").speed = speed;
}

void Player::show(engine::Object& object) { object.set_active(true); }

void Player::hide(engine::Object& object) { object.set_active(false); }

void Player::show(const engine::RefList<engine::Object>& list, std::initializer_list<int> entries) {
  for (int i : entries) list[i].set_active(true);
}

void Player::hide(const engine::RefList<engine::Object>& list, std::initializer_list<int> entries) {
  for (int i : entries) list[i].set_active(false);
}

bool Player::take_payment() {
  // Compared and taken from the balance the file holds, in one transaction.
  const bool paid = engine().settings().update_int(keys::TotalCash, [](std::int32_t stored) {
    return stored < kPaymentPrice ? std::nullopt : std::optional<std::int32_t>(stored - kPaymentPrice);
  });
  if (!paid) show(Panel[4]);
  return paid;
}

void Player::hide_walked_off_figures() { hide(Man, {31, 32, 33}); }

void Player::describe(engine::TypeRegistry& types) {
  types.add<Player>("Player")
      .field("Man", &Player::Man)
      .field("INS", &Player::INS)
      .field("glow", &Player::glow)
      .field("arrow", &Player::arrow)
      .field("ticket", &Player::ticket)
      .field("Panel", &Player::Panel)
      .field("CAM", &Player::CAM)
      .field("cubecam", &Player::cubecam)
      .field("zoomoutcam", &Player::zoomoutcam)
      .field("rccam", &Player::rccam)
      .field("busdoor", &Player::busdoor)
      .field("picksound", &Player::picksound)
      .field("destination", &Player::destination)
      .field("Camlevel2", &Player::Camlevel2)
      .field("feul", &Player::feul)
      .field("UI", &Player::UI)
      .field("skip", &Player::skip)
      .field("animations", &Player::animations)
      .field("animation1", &Player::animation1)
      .field("animation2", &Player::animation2)
      .field("cana", &Player::cana)
      .field("startbutton", &Player::startbutton)
      .field("star", &Player::star)
      .field("busfdoor", &Player::busfdoor)
      .field("caml4", &Player::caml4)
      .field("glowl5", &Player::glowl5)
      .field("caml5", &Player::caml5)
      .field("caml8", &Player::caml8)
      .field("bridges1", &Player::bridges1)
      .field("bridges2", &Player::bridges2)
      .field("caml10", &Player::caml10)
      .field("cubecamera", &Player::cubecamera)
      .field("Barriers", &Player::Barriers)
      .field("baril5", &Player::baril5)
      .field("baril6", &Player::baril6)
      .field("WADoor", &Player::WADoor)
      .field("bridges", &Player::bridges)
      .field("cargoship", &Player::cargoship)
      .field("tool", &Player::tool)
      .field("game", &Player::game)
      .field("chance", &Player::chance)
      .operation("INS1OK", &Player::INS1OK)
      .operation("skips", &Player::skips)
      .operation("startb", &Player::startb)
      .operation("paymoney", &Player::paymoney)
      .operation("coml5", &Player::coml5)
      .operation("coml8", &Player::coml8)
      .operation("coml10", &Player::coml10)
      .operation("Continue", &Player::Continue)
      .operation("Continuel3", &Player::Continuel3)
      .operation("showads", &Player::showads);
}

}  // namespace game
