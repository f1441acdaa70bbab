/*
 * Turns the driven bus's state into "bus" lines of the event log. on_late_update decides when a
 * line is due, by elapsed game time or by the level's outcome, and write_line then reads the bus,
 * its controls and the level's guidance afresh. Only the timer and the outcome flag carry over
 * from frame to frame.
 */
#include "game/gameplay/DriveLog.h"

#include <cmath>
#include <string>

#include "engine/core/engine_api.h"
#include "engine/core/event_log.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "game/frontend/Garage.h"
#include "game/frontend/LevelSelection.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/Guidance.h"
#include "sdk/vehicle/vehicle_controller.h"

namespace game {

namespace {
// Two decimals are more than a test needs and keep the lines short.
double rounded(double v) { return std::round(v * 100.0) / 100.0; }
}  // namespace

void DriveLog::on_start() {
  since_last_ = 0.0;
  outcome_written_ = false;
}

void DriveLog::on_late_update() {
  const GameManager* gm = game.raw();
  if (gm == nullptr || !engine().events().enabled()) return;
  if (gm->outcome_decided()) {
    // The outcome line does not wait for the interval. The flag is set even if write_line finds no
    // bus to report, so there is one try per attempt.
    if (!outcome_written_) write_line();
    outcome_written_ = true;
    return;
  }
  since_last_ += engine().time().delta;
  if (since_last_ + 1e-9 < kInterval) return;
  // The remainder carries over: a single frame that brings the sum to 3.2 s writes one line, not
  // three, and leaves 0.2 s.
  since_last_ = std::fmod(since_last_, kInterval);
  write_line();
}

void DriveLog::write_line() {
  const GameManager& gm = *game;
  // The selected index is static and may not fit this scene's vehicles; then no line is written,
  // nor while that bus is switched off.
  if (Garage::_index < 0 || Garage::_index >= gm.vehicles.size()) return;
  const engine::Object& bus = gm.vehicles[Garage::_index];
  if (!bus.active_in_hierarchy()) return;
  sdk::vehicle::VehicleInput input;
  float speed = 0.0f;
  if (const auto* controller = bus.get_component<sdk::vehicle::VehicleController>()) {
    input = controller->input();
    speed = controller->forward_speed();
  }
  std::string goal;
  std::string turn;
  float distance = 0.0f;
  if (LevelSelection::levelno >= 0 && LevelSelection::levelno < gm.Levels.size())
    if (const auto* guidance = gm.Levels[LevelSelection::levelno].get_component<Guidance>()) {
      if (guidance->on_screen()) {
        goal = guidance->goal_name();
        turn = guidance->turn_text();
      }
      // An unnamed goal reports 0 too, even with the guidance on the screen.
      distance = goal.empty() ? 0.0f : guidance->metres_left();
    }
  // fmod keeps the sign, so a rotation of -450 gives -90 and becomes 270 below.
  double heading = std::fmod(static_cast<double>(bus.rotation()), 360.0);
  if (heading < 0.0) heading += 360.0;
  engine().events().write("bus", {{"x", rounded(bus.position().x)},
                                  {"y", rounded(bus.position().y)},
                                  {"heading", rounded(heading)},
                                  {"speed", rounded(speed)},
                                  {"steering", rounded(input.steer)},
                                  {"gas", rounded(input.throttle)},
                                  {"brake", rounded(input.brake)},
                                  {"goal", goal},
                                  {"distance", rounded(distance)},
                                  {"turn", turn}});
}

void DriveLog::describe(engine::TypeRegistry& types) { types.add<DriveLog>("DriveLog").field("game", &DriveLog::game); }

}  // namespace game
