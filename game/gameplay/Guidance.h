#pragma once
// The way to the level's next goal, always shown while driving: the route on
// the minimap (a line shape the map camera draws) with a mark on the goal,
// and an arrow with the distance and the goal's name on the screen. The
// goals are the level's own stop, payment and destination volumes, in order;
// the next one is the first the bus has not reached. The route is found
// along the roads each frame from where the bus is, so a missed turn only
// changes the way, never loses it. One on each level root.
//
//   {"type": "Guidance", "roads": "Town", "vehicles": ["Buses/CityBus", ...],
//    "goals": ["Levels/Level1/Volumes/03_Pick", ...], "names": ["Oak Street stop", ...],
//    "view": "DrivingCamera", "controls": "Canvas/DrivingControls", "panel": "...", "arrow": "...", "distance": "...",
//    "routeLine": "MapMarks/Route", "goalMark": "MapMarks/Goal"}

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Camera;
class Label;
class Shape;
class TypeRegistry;
class UiElement;
}  // namespace engine

namespace game {

class RoadMap;

class Guidance : public engine::Component {
 public:
  engine::Ref<RoadMap> roads;
  engine::RefList<engine::Object> vehicles;
  engine::RefList<engine::Object> goals;
  std::vector<std::string> names;
  engine::Ref<engine::Camera> view;
  engine::Ref<engine::Object> controls;  // the driving controls: the way shows with them
  engine::Ref<engine::Object> panel;
  engine::Ref<engine::UiElement> arrow;
  engine::Ref<engine::Label> distance;
  engine::Ref<engine::Shape> routeLine;
  engine::Ref<engine::Object> goalMark;

  // Index of the next goal; goals.size() once every goal is reached.
  int next_goal() const { return next_; }
  bool done() const { return next_ >= goals.size(); }
  // The way from the bus to the next goal, as the minimap draws it (empty when done).
  const std::vector<engine::Vec2>& route() const { return route_; }
  // The next goal's name as the screen shows it; empty when done or unnamed.
  std::string goal_name() const;
  // True while the arrow, name and distance are on the screen.
  bool on_screen() const;
  // Metres along the route to the next goal.
  float metres_left() const { return metres_; }
  // The direction the arrow points, degrees counter-clockwise from east.
  float heading() const { return heading_; }

  void on_late_update() override;
  void on_disable() override;

  static void describe(engine::TypeRegistry& types);

 private:
  const engine::Object* driven_bus() const;
  bool reached(int goal, const engine::Object& bus) const;
  void show(bool shown);

  // Goals whose volume has gone (a stop fires once and is destroyed): never
  // looked at again, as the object no longer exists.
  void forget_gone_goals();
  std::vector<bool> gone_;
  int next_ = 0;
  std::vector<engine::Vec2> route_;
  float metres_ = 0.0f;
  float heading_ = 0.0f;
};

}  // namespace game
