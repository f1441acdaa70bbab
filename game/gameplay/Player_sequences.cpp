// The timed sequences of the ten levels: openings, the boarding at the
// "Pick" stop, and the closing steps. Every wait is in scaled game time, so
// the settings panel (time scale 0) holds them all. Each sequence ends with
// its last step; many start the next one, so an opening is a chain.

#include "engine/animation/animator.h"
#include "engine/core/engine_api.h"
#include "engine/physics/rigid_body.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/Player.h"

namespace game {

// --- First level: instruction, then the opening cut -------------------------

engine::Sequence Player::delay() {
  co_await engine::wait_seconds(5.0);
  if (!opening_over_) show(INS[0]);
}

engine::Sequence Player::delay1() {
  co_await engine::wait_seconds(5.0);
  hide(*CAM);
  show(*cubecam);
  start_sequence(delay2());
}

engine::Sequence Player::delay2() {
  co_await engine::wait_seconds(3.0);
  cubecamera->set_enabled(true);
  start_sequence(delay3());
}

engine::Sequence Player::delay3() {
  co_await engine::wait_seconds(2.5);
  hide(Man[5]);
  hide(Man[3]);
  show(Man[15]);
  hide(Man[2]);
  show(Man[30]);
  show(Man[6]);
  start_sequence(delay4());
}

engine::Sequence Player::delay4() {
  co_await engine::wait_seconds(1.5);
  hide(Man[4]);
  start_sequence(delay41());
}

engine::Sequence Player::delay41() {
  co_await engine::wait_seconds(3.5);
  hide(ticket[0]);
  show(ticket[1]);
  hide(*cubecam);
  show(*zoomoutcam);
  start_sequence(delay5());
}

engine::Sequence Player::delay5() {
  co_await engine::wait_seconds(5.0);
  hide(*zoomoutcam);
  end_opening();
  hide(Man, {0, 1, 2, 3});
  hide(*skip);
  hide(*cana);
  show(*rccam);
}

// --- Boarding at the "Pick" stop --------------------------------------------

engine::Sequence Player::falseman1() {
  co_await engine::wait_seconds(7.0);
  hide(Man[8]);
  show(Man[11]);
  start_sequence(falseman2());
}

engine::Sequence Player::falseman2() {
  co_await engine::wait_seconds(0.5);
  hide(Man[9]);
  show(Man[12]);
  start_sequence(falseman3());
}

engine::Sequence Player::falseman3() {
  co_await engine::wait_seconds(1.5);
  hide(Man[7]);
  show(Man[13]);
  start_sequence(falseman4());
}

engine::Sequence Player::falseman4() {
  co_await engine::wait_seconds(1.5);
  show(*busdoor);
  hide(Man[10]);
  show(Man[14]);
  show(INS[1]);
  release();
}

// --- Second level -------------------------------------------------------------

engine::Sequence Player::delaylvl2() {
  co_await engine::wait_seconds(7.0);
  hide(*busfdoor);
  walk(Man[16], "walak", 2.0f);
  walk(Man[17], "walak", 1.0f);
  walk(Man[18], "walak", 1.5f);
  walk(Man[19], "walak", 1.0f);
  start_sequence(delayl2v());
}

engine::Sequence Player::delayl2v() {
  co_await engine::wait_seconds(3.0);
  component_of<engine::Animator>(*Camlevel2, "animation controller").set_bool("view", true);
  start_sequence(delayl2w());
}

engine::Sequence Player::delayl2w() {
  co_await engine::wait_seconds(2.0);
  hide(Man, {16, 17, 18, 19});
  show(Man, {20, 21, 22, 23});
  show(*busfdoor);
  start_sequence(delayl2x());
}

engine::Sequence Player::delayl2x() {
  co_await engine::wait_seconds(20.0);
  hide(*Camlevel2);
  show(*rccam);
  if (!opening_over_) show(INS[2]);
  hide(*skip);
  end_opening();
}

// --- Third, seventh, eighth and ninth levels --------------------------------

engine::Sequence Player::delayl3() {
  co_await engine::wait_seconds(7.0);
  end_opening();
  hide(Man[26]);
  co_await engine::wait_seconds(3.0);
  hide(Man[24]);
  co_await engine::wait_seconds(1.0);
  hide(Man[25]);
  show(Man, {27, 28, 29});
  hide(*skip);
}

engine::Sequence Player::Delayl7() {
  co_await engine::wait_seconds(3.0);
  hide(Man[42]);
  co_await engine::wait_seconds(1.5);
  hide(Man[41]);
  show(*startbutton);
  show(Man, {43, 44});
  show(INS[4]);
}

engine::Sequence Player::delayl8() {
  co_await engine::wait_seconds(4.9);
  hide(Man[47]);
  co_await engine::wait_seconds(1.5);
  hide(Man[46]);
  co_await engine::wait_seconds(3.9);
  hide(Man[45]);
  show(Man, {48, 49, 50});
  show(INS[5]);
}

engine::Sequence Player::delayl9() {
  co_await engine::wait_seconds(7.0);
  hide(Man, {51, 52});
  show(Man, {53, 54});
  show(INS[6]);
}

// --- Closing and mission steps ----------------------------------------------

engine::Sequence Player::after() {
  co_await engine::wait_seconds(10.0);
  game->complete();
}

engine::Sequence Player::afterfuel() {
  co_await engine::wait_seconds(5.0);
  game->complete();
}

// The bridge has let the ship through: the bus drives on with no drag at all.
engine::Sequence Player::afterbridge() {
  co_await engine::wait_seconds(10.0);
  hide(*caml8);
  hide(*bridges1);
  show(*bridges2);
  body().set_drag(0.0f);
}

engine::Sequence Player::stardelay() {
  co_await engine::wait_seconds(1.0);
  hide(*star);
}

}  // namespace game
