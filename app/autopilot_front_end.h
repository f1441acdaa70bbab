#pragma once
// The autopilot's way through the screens around the levels, for a whole
// road from the first screen: on the profile it types a name, picks a flag
// and an avatar, saves both and goes on; in the menu it plays; in the garage
// it buys the cheapest bus it does not own when the coins suffice and selects
// the newest bus it owns; in level selection it picks the lowest level not
// yet completed (the first when all are) and plays. Once the ten levels are
// done it goes round once more for one level with the new bus, then quits
// through the exit panel.
//
// It presses one control at a time, a moment after the screen or the last
// press, as a player would; each press goes to the event log as "autopilot"
// with "press" and "path".

#include <string>

#include "engine/core/engine_api.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {
class Button;
class Object;
}  // namespace engine

namespace app {

// The first component of type T in the scene, in scene order; nullptr if none.
template <class T>
T* find_in_scene(engine::Scene& scene) {
  T* found = nullptr;
  scene.for_each_object([&found](engine::Object& o) {
    if (found == nullptr) found = o.get_component<T>();
  });
  return found;
}

class FrontEndPilot {
 public:
  // Seconds between a screen appearing (or a press) and the next press.
  static constexpr double kPause = 0.5;
  // Seconds of game time a needed control may stay missing or unusable
  // before the run is given up (a damaged scene would otherwise wait for ever).
  static constexpr double kLongestWait = 10.0;
  // The name typed on the profile.
  static constexpr const char* kName = "Autopilot";

  void scene_loaded(engine::Engine& engine);
  // One press at most; false when this screen is none of the front end's.
  bool step(engine::Engine& engine);

  // The level being played is the extra one after the ten: its outcome
  // panel leads home rather than to the next level.
  bool playing_extra_level() const { return stage_ == Stage::ExtraLevel; }
  // Called when a level's outcome panel is answered.
  void level_ended() { came_from_level_ = true; }
  // True once a needed control stayed missing or unusable for kLongestWait;
  // the run has been stopped and the reason said.
  bool stuck() const { return stuck_; }

 private:
  enum class Stage { Levels, ExtraLevel, Quitting };

  void profile(engine::Engine& engine);
  void menu(engine::Engine& engine);
  void garage(engine::Engine& engine);
  void level_selection(engine::Engine& engine);

  // Presses the button at `path` in the active scene; false when it is
  // missing, hidden or not usable.
  bool press(engine::Engine& engine, const std::string& path);
  bool all_levels_completed(engine::Engine& engine) const;
  // Counts the wait for a control that could not be pressed; past
  // kLongestWait it says so once and stops the run.
  void waited_for(engine::Engine& engine, const std::string& path, bool missing);

  Stage stage_ = Stage::Levels;
  bool came_from_level_ = false;
  double next_press_ = 0.0;
  int step_ = 0;             // presses made on the current screen
  int target_ = -1;          // the garage's bus to show next
  bool bought_ = false;      // a bus bought on this visit
  std::string waiting_for_;  // the control last not pressable, since waiting_since_
  double waiting_since_ = 0.0;
  bool stuck_ = false;
};

}  // namespace app
