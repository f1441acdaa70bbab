// The bus's trigger volumes, told apart by their tag, and its contacts with
// hazards. One table serves all ten levels; which volumes a level holds is up
// to its scene.

#include <array>
#include <string_view>
#include <utility>

#include "engine/animation/animator.h"
#include "engine/core/engine_api.h"
#include "engine/core/event_log.h"
#include "engine/physics/rigid_body.h"
#include "game/ads/AdsManager.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/Player.h"

namespace game {

// Tags are compared exactly, case included, in this order; the first equal
// one runs its row and nothing else happens.
void Player::on_trigger_enter(engine::Object& volume) {
  using Row = std::pair<std::string_view, void (Player::*)(engine::Object&)>;
  static constexpr std::array<Row, 17> kTriggerTable{{
      {"Barrier", &Player::Barrier_volume},
      {"Pick", &Player::Pick_volume},
      {"left", &Player::left_volume},
      {"right", &Player::right_volume},
      {"toll", &Player::toll_volume},
      {"toll1", &Player::toll1_volume},
      {"right1", &Player::right1_volume},
      {"left1", &Player::left1_volume},
      {"l2lf", &Player::l2lf_volume},
      {"destination1", &Player::destination1_volume},
      {"pick1", &Player::pick1_volume},
      {"com", &Player::com_volume},
      {"com2", &Player::com2_volume},
      {"com3", &Player::com3_volume},
      {"com4", &Player::com4_volume},
      {"bridge", &Player::bridge_volume},
      {"showadnew", &Player::showadnew_volume},
  }};
  engine().events().write("trigger", {{"tag", volume.tag()}});
  for (const auto& [tag, row] : kTriggerTable) {
    if (volume.tag() == tag) {
      (this->*row)(volume);
      return;
    }
  }
}

void Player::Barrier_volume(engine::Object&) {
  Barriers->set_enabled(true);
  baril5->set_enabled(true);
  baril6->set_enabled(true);
}

// A passenger stop: the bus waits while four figures walk up and board.
void Player::Pick_volume(engine::Object& volume) {
  brake();
  volume.destroy();  // the stop fires once
  hide(glow[0]);
  hide(*busdoor);
  walk(Man[7], "Walk", 3.5f);
  walk(Man[8], "Walk", 4.5f);
  walk(Man[9], "Walk", 4.0f);
  walk(Man[10], "Walk", 3.0f);
  start_sequence(falseman1());
}

// Route volumes only ever switch markers on.
void Player::left_volume(engine::Object&) { show(arrow, {0, 4, 9, 10, 13, 15, 20, 25, 27, 30}); }

void Player::right_volume(engine::Object&) { show(arrow, {1, 5, 11, 21, 28}); }

void Player::toll_volume(engine::Object&) {
  brake();
  show(Panel[1]);
}

void Player::toll1_volume(engine::Object&) {
  brake();
  show(Panel[3]);
}

void Player::right1_volume(engine::Object&) { show(arrow, {2, 6, 12, 22, 29, 31}); }

void Player::left1_volume(engine::Object&) { show(arrow, {3, 7, 14, 16, 23, 32}); }

void Player::l2lf_volume(engine::Object&) { show(arrow, {8, 17, 24, 33}); }

void Player::destination1_volume(engine::Object&) {
  show(*destination);
  show(arrow, {19, 26, 34});
}

void Player::pick1_volume(engine::Object&) {
  show(*picksound);
  show(arrow[18]);
}

// Destinations: the bus stays braked, the level is over.
void Player::com_volume(engine::Object&) {
  brake();
  show(game->Firework, {0, 1, 3, 6, 7, 8});
  game->complete();
}

void Player::com2_volume(engine::Object&) {
  brake();
  show(Panel[0]);
}

void Player::com3_volume(engine::Object&) {
  brake();
  walk(Man[31], "walka", 3.5f);
  walk(Man[32], "walka", 4.0f);
  walk(Man[33], "walka", 3.0f);
  show(game->Firework[3]);
  show(*caml4);
  start_sequence(after());
}

void Player::com4_volume(engine::Object&) {
  brake();
  hide(*glowl5);
  show(*caml5);
  show(Man, {34, 35, 36, 37, 38, 39, 40});
  show(Man, {55, 56, 57, 58, 59, 60});
  show(*caml10);
  show(game->Firework, {4, 5, 9});
  game->complete();
}

void Player::bridge_volume(engine::Object&) {
  brake();
  show(Panel[2]);
}

// Holds the selected bus for an interstitial shown 2 s later by showads.
void Player::showadnew_volume(engine::Object&) {
  selected_vehicle_body().set_drag(20.0f);
  invoke("showads", 2.0);
}

// Asks for an interstitial when the ad service is there, and always lets the
// bus go again, so it is never left at drag 20.
void Player::showads() {
  if (AdsManager* ads = AdsManager::instance) ads->showAdmobInterstitial();
  selected_vehicle_body().set_drag(0.01f);
}

// Hazards: the bus survives two hits and fails the level on the third.
void Player::on_contact(engine::Object& other) {
  if (other.tag() != "health") return;
  engine().events().write("hit", {{"path", other.path()}, {"chance", static_cast<std::int64_t>(chance)}});
  switch (chance) {
    case 0:
      hide(*game->healthbar1);
      show(*game->healthbar2);
      chance = 1;
      break;
    case 1:
      hide(*game->healthbar2);
      show(*game->healthbar3);
      chance = 2;
      break;
    case 2:
      game->fail();
      break;
    default:
      break;
  }
}

}  // namespace game
