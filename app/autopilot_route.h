#pragma once
// The road the autopilot drives next: the way the level's guidance shows the
// player (the route to the next goal on the minimap, along the roads' centre
// lines), moved over to the lane on the right, as a bus keeps right. Made
// again every frame from the guidance, so it starts beside the bus.

#include <vector>

#include "engine/core/math.h"

namespace app {

class AutopilotRoute {
 public:
  // way: from the bus, along the roads' centre lines, to the goal (already
  // in its lane), as the guidance gives it.
  AutopilotRoute(const std::vector<engine::Vec2>& way, float keep_right);

  const std::vector<engine::Vec2>& waypoints() const { return waypoints_; }
  // Metres from the start to the end; the point at a distance along the route.
  float length() const;
  engine::Vec2 point_at(float distance) const;
  // The distance along the route of the route point nearest to p.
  float nearest_distance(engine::Vec2 p) const;

 private:
  std::vector<engine::Vec2> waypoints_;
};

}  // namespace app
