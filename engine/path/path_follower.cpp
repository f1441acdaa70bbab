/*
 * Moves an object along its waypoints by spending each frame's travel distance on one leg after
 * another. next_ is the waypoint being walked to, and it equals the list's size once a walk
 * without "loop" is over.
 */
#include "engine/path/path_follower.h"

#include <cmath>

#include "engine/core/engine_api.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace engine {

void PathFollower::describe(TypeRegistry& types) {
  types.add<PathFollower>("PathFollower")
      .field("speed", &PathFollower::speed)
      .field("waypoints",
             [](PathFollower& follower, const FieldReader& r) {
               follower.waypoints_ =
                   r.points("waypoints expects a list of [x, y] world positions", "each waypoint as [x, y] in metres");
               // A new list starts from its first waypoint; an old index might lie past its end.
               follower.next_ = 0;
             })
      .field("loop", &PathFollower::loop_)
      .field("faceDirection", &PathFollower::face_direction_)
      .map_line("WalkPath", "waypoints");
}

void PathFollower::on_update() {
  if (!(speed > 0.0f) || waypoints_.empty() || finished()) return;
  Object& walker = object();
  Vec2 position = walker.position();
  // Metres to walk this frame. With 1 metre and waypoints 0.4 and then 2 metres on, the first is
  // reached and 0.6 goes into the second leg.
  float budget = speed * static_cast<float>(engine().time().delta);
  Vec2 heading;
  // One frame may pass several close waypoints; a looping path of one point
  // (or of points at one place) must not spin here forever.
  for (std::size_t visited = 0; budget > 0.0f && !finished() && visited <= waypoints_.size(); ++visited) {
    const Vec2 target = waypoints_[next_];
    const Vec2 to_target = target - position;
    const float distance = to_target.length();
    // Keeps the last real direction, so standing exactly on a waypoint does not turn the object.
    if (distance > 0.0f) heading = to_target;
    if (distance > budget) {
      position += to_target * (budget / distance);
      budget = 0.0f;
      break;
    }
    position = target;
    budget -= distance;
    ++next_;
    if (next_ >= waypoints_.size() && loop_) next_ = 0;
  }
  walker.set_position(position);
  if (face_direction_ && heading.length() > 0.0f) walker.set_rotation(degrees(std::atan2(heading.y, heading.x)));
}

}  // namespace engine
