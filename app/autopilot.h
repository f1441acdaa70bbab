#pragma once
// The autopilot, for tests and demos: plays the gameplay scene as a player
// would, with a player's controls. It answers the consent form (consenting)
// and closes full-screen ads, and answers the panels by pressing their
// buttons after a moment's reading (closes instructions, presses start, tries
// to pay and passes when the coins are short, presses next after a level,
// retries a failed level twice, then goes home) and drives the bus the way the
// level's guidance shows the player (the minimap's route to the next goal),
// in the right-hand lane, through the vehicle controller's autopilot input:
// gas, brake and steering, under the same rules as the on-screen controls.
//
// Each press goes to the event log as "autopilot" with "press" (the
// operation the button reaches) and "path". The run ends (quit) when the
// game leaves the gameplay scene for the main menu, or once `levels` levels
// have shown their outcome panel (0: no limit). On the whole road it goes on
// through the front end instead, and quits through the main menu's exit panel.

#include <map>
#include <optional>
#include <string>

#include "app/autopilot_front_end.h"
#include "engine/core/engine_api.h"

namespace game {
class GameManager;
}

namespace engine {
class Button;
class Object;
}  // namespace engine

namespace app {

class Autopilot : public engine::EngineModule {
 public:
  // whole_road: from the first screen, through the front end (see
  // FrontEndPilot), to the exit panel; otherwise the gameplay scene only.
  explicit Autopilot(int levels = 0, bool whole_road = false) : levels_(levels), whole_road_(whole_road) {}

  void begin_frame(engine::Engine& engine) override;
  void scene_loaded(engine::Engine& engine, engine::Scene& scene) override;

  int outcomes() const { return outcomes_; }
  // True when the run was stopped for a control the front end lacks.
  bool stuck() const { return front_end_.stuck(); }

  // Seconds a panel is shown before the autopilot presses one of its buttons.
  static constexpr double kReadingTime = 1.0;

 private:
  bool answer_overlays(engine::Engine& engine);
  bool answer_panels(engine::Engine& engine);
  void drive(engine::Engine& engine, bool hold);
  // True when the object is shown and has been for kReadingTime.
  bool ready(engine::Engine& engine, const engine::Object* panel);
  // Presses the usable button under `panel` whose operation is `operation`
  // (any button when empty).
  bool press(engine::Engine& engine, engine::Object* panel, const std::string& operation);
  // The scene's level flow controller, looked up once per scene load.
  game::GameManager* manager(engine::Engine& engine);

  int levels_;
  bool whole_road_;
  FrontEndPilot front_end_;
  int outcomes_ = 0;
  bool in_gameplay_ = false;      // the active scene is the gameplay scene
  bool played_gameplay_ = false;  // a level has been played in this run
  bool outcome_counted_ = false;
  std::map<const engine::Object*, double> shown_since_;
  std::optional<double> overlay_since_;  // the consent form or a full-screen ad
  std::map<int, int> retries_;
  game::GameManager* manager_ = nullptr;
  bool manager_looked_up_ = false;
};

// The operation a button reaches, through a Switcher's follow-up and a
// Relay's argument ("startb" for a start button that hides itself first).
std::string reached_operation(const engine::Button& button);

}  // namespace app
