#pragma once
// The "bus" line of the event log: where the driven bus is, how it moves,
// what its controls ask and where the guidance leads, once a second of game
// time while the level is played and once at its outcome. Tests and the
// autopilot's checks follow a drive by these lines instead of pictures.
//
//   {"type": "DriveLog", "game": "GameManager"}   beside the level flow
//
// Fields: x, y (m), heading (degrees counter-clockwise from east, 0..360),
// speed (m/s along the heading, negative in reverse), steering (-1..1),
// gas, brake (0..1), goal (the next goal's name as the guidance shows it, ""
// when none is on the screen), distance (m along the route to it, 0 when
// none) and turn (the junction turn announced, "" when none).

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class GameManager;

class DriveLog : public engine::Component {
 public:
  engine::Ref<GameManager> game;

  void on_start() override;
  void on_late_update() override;

  static void describe(engine::TypeRegistry& types);

 private:
  void write_line();

  static constexpr double kInterval = 1.0;  // seconds of game time between lines
  double since_last_ = 0.0;
  bool outcome_written_ = false;
};

}  // namespace game
