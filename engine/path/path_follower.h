#pragma once
// Walks its object along waypoints laid out in the scene file, at a speed the
// game sets (metres per scaled second). Speed 0 stands still.
//
// The walk starts from wherever the object stands, towards the first
// waypoint. After the last one it stops, or with "loop" heads for the first
// again. With "faceDirection" the object turns to face where it walks (its
// local +x axis forward).

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class PathFollower : public Component {
 public:
  float speed = 0.0f;

  // Scene fields: "speed", "waypoints" ([[x,y],...], world positions), "loop",
  // "faceDirection".
  bool finished() const { return next_ >= waypoints_.size(); }
  const std::vector<Vec2>& waypoints() const { return waypoints_; }
  std::size_t next_waypoint() const { return next_; }

  void on_update() override;
  bool changes_over_time() const override { return true; }

  static void describe(class TypeRegistry& types);

 protected:
  std::vector<Vec2> waypoints_;
  std::size_t next_ = 0;
  bool loop_ = false;
  bool face_direction_ = true;
};

}  // namespace engine
