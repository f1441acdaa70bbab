// The "bus" line: once a second of game time while a level is played and
// once at its outcome, with where the bus is, what its controls ask and where
// the guidance leads.

#include "game/gameplay/DriveLog.h"

#include <cmath>

#include "game/gameplay/Guidance.h"
#include "sdk/vehicle/vehicle_controller.h"
#include "tests/game/gameplay/gameplay_scene.h"
#include "tests/support/events.h"

namespace {

using testing_support::carries;

class DriveLog : public gameplay_testing::LevelScene {
 protected:
  sdk::vehicle::VehicleController& controller() { return *bus().get_component<sdk::vehicle::VehicleController>(); }
  game::Guidance& guidance(int level) { return *manager().Levels[level].get_component<game::Guidance>(); }
};

TEST_F(DriveLog, EverySecondOfGameTimeTellsWhereTheBusIsWhatItsControlsAskAndWhereTheWayLeads) {
  start(4);  // the driving controls are up from the first frame
  const auto events = testing_support::record_events(*engine_);
  controller().set_autopilot_input({1.0f, 0.0f, 0.5f});
  frames(60 * 3);
  const auto lines = events->where({{"type", "bus"}});
  ASSERT_EQ(lines.size(), 3u) << *events;
  const auto& last = lines.back();
  EXPECT_NEAR(last["x"].get<double>(), bus().position().x, 0.5);
  EXPECT_NEAR(last["y"].get<double>(), bus().position().y, 0.5);
  const double heading = std::fmod(bus().rotation() + 720.0, 360.0);
  EXPECT_NEAR(last["heading"].get<double>(), heading, 3.0);
  EXPECT_GE(last["heading"].get<double>(), 0.0);
  EXPECT_LT(last["heading"].get<double>(), 360.0);
  EXPECT_GT(last["speed"].get<double>(), 3.0) << "three seconds of full gas";
  EXPECT_TRUE(carries(last, {{"steering", 0.5}, {"gas", 1}, {"brake", 0}, {"goal", "Toll gate"}}));
  EXPECT_NEAR(last["distance"].get<double>(), guidance(4).metres_left(), 5.0);
  EXPECT_GT(lines[0]["distance"].get<double>(), last["distance"].get<double>()) << "driving on towards the toll";

  // A paused clock writes nothing.
  engine_->set_time_scale(0.0);
  frames(120);
  EXPECT_EQ(events->count({{"type", "bus"}}), 3);
  engine_->set_time_scale(1.0);

  // The outcome writes one more line in its own frame, and then none.
  events->clear();
  manager().fail();
  frames(1);
  EXPECT_EQ(events->count({{"type", "bus"}}), 1) << *events;
  EXPECT_LT(events->find({{"type", "outcome"}}), events->find({{"type", "bus"}}));
  frames(60 * 3);
  EXPECT_EQ(events->count({{"type", "bus"}}), 1) << *events;
}

TEST_F(DriveLog, NamesNoGoalWhileTheGuidanceIsOffTheScreen) {
  start(0);  // the opening: no driving controls, no guidance
  const auto events = testing_support::record_events(*engine_);
  frames(61);
  const auto lines = events->where({{"type", "bus"}});
  ASSERT_EQ(lines.size(), 1u) << *events;
  EXPECT_TRUE(carries(lines[0], {{"goal", ""}, {"distance", 0}, {"gas", 0}}));
}

}  // namespace
