#pragma once
// Walks its object along waypoints laid out in the scene file, at a speed the
// game sets (metres per scaled second). Speed 0 stands still.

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

  static void describe(class TypeRegistry& types);

 protected:
  std::vector<Vec2> waypoints_;
  std::size_t next_ = 0;
  bool loop_ = false;
  bool face_direction_ = true;
};

}  // namespace engine
