#pragma once
// The road one level's autopilot drives: the lane's corner points from the
// start marker to the goal, and the cruising speed. Scene content, one on
// each level root of the gameplay scene; the game itself never reads it.
//
//   {"type": "AutopilotRoute", "waypoints": [[-120, -4], [4, -4], [4, 196]], "speed": 11}

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {
class TypeRegistry;
}

namespace app {

class AutopilotRoute : public engine::Component {
 public:
  std::vector<engine::Vec2> waypoints;  // world metres, start first
  float speed = 10.0f;                  // metres per second on straights

  // Metres from the start to the end; the point at a distance along the
  // route; the distance along the route of the route point nearest to p,
  // searching forward from from_distance (never less than it).
  float length() const;
  engine::Vec2 point_at(float distance) const;
  float nearest_distance(engine::Vec2 p, float from_distance) const;

  static void describe(engine::TypeRegistry& types);
};

}  // namespace app
