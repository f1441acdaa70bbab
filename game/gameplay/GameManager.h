#pragma once
// The level flow controller of the gameplay scene: builds the chosen level
// with the chosen bus when the scene starts, and owns everything around the
// drive itself: pause, settings, control mode, sound and mirror switches, the
// level-complete and level-failed outcomes, restart, next level and home.
// The bus's mission script decides when a level is won or lost and calls
// `complete` or `fail`.

#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/sequence.h"

namespace engine {
class Label;
class RigidBody;
class TypeRegistry;
}  // namespace engine

namespace game {

class Player;

class GameManager : public engine::Component {
 public:
  // Scene content.
  engine::RefList<engine::Object> Panel;     // [0] pause, [1] level failed, [2] level complete
  engine::RefList<engine::Object> Levels;    // one level root per level
  engine::RefList<engine::Object> Firework;  // switched on by the mission script
  engine::RefList<engine::Object> Startpos;  // one start marker per level
  // The scene's "Player": one vehicle object per vehicle, each with a physics body.
  engine::RefList<engine::Object> vehicles;
  engine::RefList<engine::Object> mirror;  // one mirror per vehicle
  engine::Ref<engine::Label> Levelno;
  engine::Ref<engine::Object> healthbar1;
  engine::Ref<engine::Object> healthbar2;
  engine::Ref<engine::Object> healthbar3;
  engine::Ref<engine::Object> setting;
  engine::Ref<engine::Object> adsloading;
  engine::Ref<engine::Label> cash;
  engine::Ref<game::Player> bus;

  void on_start() override;

  void complete();
  void fail();
  // Shows the balance on the coin label, which only the level flow writes.
  void refresh_coins();
  void pausee();
  void resumee();
  void setting1();
  void settingback();
  void restart();
  void Next();
  void Home();
  void Steering();
  void Touch();
  void musicoff();
  void musicon();
  void mroron();
  void mroroff();

  engine::Sequence fireworks();
  engine::Sequence caompletepaneldelay();
  engine::Sequence faildelay();
  engine::Sequence pausedelay();

  // True once this attempt has completed or failed; the attempt has one outcome.
  bool outcome_decided() const { return outcome_decided_; }
  // "complete" or "fail" once decided; empty before.
  const std::string& outcome() const { return outcome_; }

  static void describe(engine::TypeRegistry& types);

 private:
  engine::RigidBody& body_of_vehicle(int index) const;
  void hide_banners();
  void log_outcome(const char* outcome);

  bool outcome_decided_ = false;
  std::string outcome_;
};

}  // namespace game
