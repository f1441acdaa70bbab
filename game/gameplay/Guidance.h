#pragma once
// The way to the level's next goal, always shown while driving: the route on
// the minimap (a line shape the map camera draws) with a mark on the goal,
// a box on the road drawn over the goal's own trigger volume, and an arrow
// with the goal's name, the distance and the next turn ("Turn left in 80 m")
// on the screen. The goals are the level's own stop, payment and destination
// volumes, in order; the next one is the first whose trigger the bus has not
// fired (its volume gone or switched off counts too). The route is found
// along the roads from where the bus is, so a missed turn only changes the
// way, never loses it; a way found later replaces the one shown only when it
// is clearly shorter or the bus has left the old one, so the way does not
// flip while the bus turns at a junction. One on each level root.
//
//   {"type": "Guidance", "roads": "Town", "vehicles": ["Buses/CityBus", ...],
//    "goals": ["Levels/Level1/Volumes/03_Pick", ...], "names": ["Oak Street stop", ...],
//    "view": "DrivingCamera", "controls": "Canvas/DrivingControls", "panel": "...", "arrow": "...", "distance": "...",
//    "routeLine": "MapMarks/Route", "goalMark": "MapMarks/Goal", "goalBox": "GoalBox"}
//
// Each bus needs an EnteredVolumes beside its mission script.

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
  engine::Ref<engine::Shape> goalBox;  // a rectangle, sized and placed to the goal's volume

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
  // The announcement of the next junction turn ("Turn left in 80 m"), empty
  // while none is near.
  const std::string& turn_text() const { return turn_text_; }

  void on_late_update() override;
  void on_disable() override;

  static void describe(engine::TypeRegistry& types);

  // The arrow aims this far ahead of the bus along the way: at least this
  // many seconds of travel at its speed, and at least kAimMinimum metres.
  static constexpr float kAimSeconds = 3.0f;
  static constexpr float kAimMinimum = 25.0f;
  // A turn is announced from this many seconds of travel before it, and
  // from at least kAnnounceMinimum metres.
  static constexpr float kAnnounceSeconds = 6.0f;
  static constexpr float kAnnounceMinimum = 60.0f;

 private:
  const engine::Object* driven_bus() const;
  bool reached(int goal, const engine::Object& bus) const;
  void show(bool shown);
  // The road way to the goal: the one kept from the last frame unless the
  // fresh one is clearly shorter or the bus has left the old one.
  std::vector<engine::Vec2> road_way(const engine::Object& bus, engine::Vec2 goal);
  void announce_turn(const std::vector<engine::Vec2>& way, float speed);
  void place_goal_box(const engine::Object& goal);

  // Goals whose volume has gone (a stop fires once and is destroyed): never
  // looked at again, as the object no longer exists.
  void forget_gone_goals();
  std::vector<bool> gone_;
  int next_ = 0;
  std::vector<engine::Vec2> route_;
  std::vector<engine::Vec2> way_;  // the road part of route_, kept between frames
  int way_goal_ = -1;              // the goal way_ leads to
  float metres_ = 0.0f;
  float heading_ = 0.0f;
  std::string turn_text_;
};

}  // namespace game
