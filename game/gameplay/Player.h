#pragma once
// The mission script of the player's bus. It sits on each selectable vehicle
// object beside that vehicle's physics body, so the bus's entries into trigger
// volumes and its contacts reach it. A level is scripted, not simulated: the
// script shows and hides the scene's figures, markers, panels and cameras,
// walks figures along their paths, and brakes or releases the bus at fixed
// points.
//
// Player.cpp: the opening of each level and the controls of its panels.
// Player_triggers.cpp: the trigger table and the hit counter.
// Player_sequences.cpp: the timed sequences of the ten levels.

#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace engine {
class Animator;
class RigidBody;
class TypeRegistry;
}  // namespace engine

namespace game {

class GameManager;

class Player : public engine::Component {
 public:
  // Scene content, in declaration order.
  engine::RefList<engine::Object> Man;     // figures 0-60
  engine::RefList<engine::Object> INS;     // instruction panels 0-7
  engine::RefList<engine::Object> glow;    // stop marker (entry 0)
  engine::RefList<engine::Object> arrow;   // route markers 0-34
  engine::RefList<engine::Object> ticket;  // tickets of the first level's opening
  engine::RefList<engine::Object> Panel;   // payment panels 0-3, short-of-coins panel 4
  engine::Ref<engine::Object> CAM;
  engine::Ref<engine::Object> cubecam;
  engine::Ref<engine::Object> zoomoutcam;
  engine::Ref<engine::Object> rccam;
  engine::Ref<engine::Object> busdoor;
  engine::Ref<engine::Object> picksound;
  engine::Ref<engine::Object> destination;
  engine::Ref<engine::Object> Camlevel2;
  engine::Ref<engine::Object> feul;
  engine::Ref<engine::Object> UI;
  engine::Ref<engine::Object> skip;
  engine::Ref<engine::Object> animations;
  engine::Ref<engine::Object> animation1;
  engine::Ref<engine::Object> animation2;
  engine::Ref<engine::Object> cana;
  engine::Ref<engine::Object> startbutton;
  engine::Ref<engine::Object> star;
  engine::Ref<engine::Object> busfdoor;
  engine::Ref<engine::Object> caml4;
  engine::Ref<engine::Object> glowl5;
  engine::Ref<engine::Object> caml5;
  engine::Ref<engine::Object> caml8;
  engine::Ref<engine::Object> bridges1;
  engine::Ref<engine::Object> bridges2;
  engine::Ref<engine::Object> caml10;
  engine::Ref<engine::Animator> cubecamera;
  engine::Ref<engine::Animator> Barriers;
  engine::Ref<engine::Animator> baril5;
  engine::Ref<engine::Animator> baril6;
  engine::Ref<engine::Animator> WADoor;
  engine::Ref<engine::Animator> bridges;
  engine::Ref<engine::Animator> cargoship;
  engine::Ref<engine::Animator> tool;
  engine::Ref<GameManager> game;
  std::int32_t chance = 0;  // hits taken in this attempt

  // Level opening, instructions and rewards (Player.cpp).
  void on_start() override;
  void INS1OK();
  void skips();
  void startb();
  void paymoney();
  void coml5();
  void coml8();
  void coml10();
  void Continue();
  void Continuel3();

  // Trigger dispatch and hit counter (Player_triggers.cpp).
  void on_trigger_enter(engine::Object& volume) override;
  void on_contact(engine::Object& other) override;
  // The delayed call of the "showadnew" volume.
  void showads();

  // Timed sequences (Player_sequences.cpp).
  engine::Sequence delay();
  engine::Sequence delay1();
  engine::Sequence delay2();
  engine::Sequence delay3();
  engine::Sequence delay4();
  engine::Sequence delay41();
  engine::Sequence delay5();
  engine::Sequence falseman1();
  engine::Sequence falseman2();
  engine::Sequence falseman3();
  engine::Sequence falseman4();
  engine::Sequence delaylvl2();
  engine::Sequence delayl2v();
  engine::Sequence delayl2w();
  engine::Sequence delayl2x();
  engine::Sequence delayl3();
  engine::Sequence Delayl7();
  engine::Sequence delayl8();
  engine::Sequence delayl9();
  engine::Sequence after();
  engine::Sequence afterfuel();
  engine::Sequence afterbridge();
  engine::Sequence stardelay();

  // The three figures that walk off at the end of a level go; the level
  // flow's celebration asks for it.
  void hide_walked_off_figures();

  static constexpr std::int32_t kPaymentPrice = 200;
  static void describe(engine::TypeRegistry& types);

 private:
  // The rows of the trigger table, in its order.
  void Barrier_volume(engine::Object& volume);
  void Pick_volume(engine::Object& volume);
  void left_volume(engine::Object& volume);
  void right_volume(engine::Object& volume);
  void toll_volume(engine::Object& volume);
  void toll1_volume(engine::Object& volume);
  void right1_volume(engine::Object& volume);
  void left1_volume(engine::Object& volume);
  void l2lf_volume(engine::Object& volume);
  void destination1_volume(engine::Object& volume);
  void pick1_volume(engine::Object& volume);
  void com_volume(engine::Object& volume);
  void com2_volume(engine::Object& volume);
  void com3_volume(engine::Object& volume);
  void com4_volume(engine::Object& volume);
  void bridge_volume(engine::Object& volume);
  void showadnew_volume(engine::Object& volume);

  // Shared steps.
  engine::RigidBody& body() const;
  engine::RigidBody& selected_vehicle_body() const;
  void brake();
  void release();
  // Flag first, then the speed of its path follower.
  void walk(engine::Object& figure, std::string_view flag, float speed);
  static void show(engine::Object& object);
  static void hide(engine::Object& object);
  static void show(const engine::RefList<engine::Object>& list, std::initializer_list<int> entries);
  static void hide(const engine::RefList<engine::Object>& list, std::initializer_list<int> entries);
  // The component of that type on a scene object; a missing one is a missing reference.
  template <class T>
  static T& component_of(engine::Object& object, const char* what) {
    T* found = object.get_component<T>();
    if (found == nullptr) engine::throw_missing_reference(object.path() + " (" + what + ")");
    return *found;
  }
  // The common part of the four payments: false when the balance is short.
  bool take_payment();
  // The opening is over, by SKIP or by its own end: START is offered, once
  // in the drive. The opening's later steps show neither START nor its
  // panels again.
  void end_opening();
  bool opening_over_ = false;
};

}  // namespace game
