// Guidance leads from wherever the bus is to the level's next goal, goal by
// goal, on the minimap and with the arrow.

#include "game/gameplay/Guidance.h"

#include "engine/physics/rigid_body.h"
#include "engine/render/shape.h"
#include "engine/ui/label.h"
#include "game/gameplay/RoadMap.h"
#include "tests/game/gameplay/gameplay_scene.h"

namespace {

class Guidance : public gameplay_testing::LevelScene {
 protected:
  game::Guidance& guidance(int level) { return *manager().Levels[level].get_component<game::Guidance>(); }
  void put_bus(engine::Vec2 at, float heading) {
    bus().get_component<engine::RigidBody>()->move_to(at, heading);
    frames(1);
  }
};

TEST_F(Guidance, LeadsToEachGoalInTurnAlongTheRoadsAndDrawsTheWayOnTheMap) {
  start(0);
  frames(1);
  auto& g = guidance(0);
  ASSERT_EQ(g.next_goal(), 0);
  ASSERT_GE(g.route().size(), 3u) << "out of the station, up Street 2 and along Avenue B";
  EXPECT_LT((g.route().front() - bus().position()).length(), 0.01f);
  EXPECT_LT((g.route().back() - g.goals[0].position()).length(), 0.01f);
  EXPECT_NEAR(g.metres_left(), 440.0f, 12.0f) << "the level's own way to its stop";
  EXPECT_EQ(object("MapMarks/Route").get_component<engine::Shape>()->points, g.route());
  EXPECT_NEAR(g.heading(), 0.0f, 15.0f) << "east, out of the station";

  // At the stop the mission destroys its volume: on to the depot.
  player().on_trigger_enter(g.goals[0]);
  frames(1);
  EXPECT_EQ(g.next_goal(), 1);
  EXPECT_LT((g.route().back() - g.goals[1].position()).length(), 0.01f);
}

TEST_F(Guidance, AMissedTurnChangesTheWayButNeverLosesIt) {
  start(4);
  auto& g = guidance(4);
  // Far off the level's road, on Avenue A heading the wrong way.
  put_bus({150.0f, -4.0f}, 0.0f);
  ASSERT_FALSE(g.done());
  EXPECT_EQ(g.next_goal(), 0);
  ASSERT_GE(g.route().size(), 2u);
  EXPECT_LT((g.route().back() - g.goals[0].position()).length(), 0.01f);
  EXPECT_TRUE(shown("Canvas/DrivingControls/NextGoal"));
  const std::string text = object("Canvas/DrivingControls/NextGoal/Distance").get_component<engine::Label>()->text();
  EXPECT_NE(text.find("Toll gate"), std::string::npos) << text;
  EXPECT_NE(text.find(" m"), std::string::npos) << text;
}

TEST_F(Guidance, StandingInAGoalsVolumeReachesItAndTheLastOneEndsTheWay) {
  start(5);
  auto& g = guidance(5);
  ASSERT_EQ(g.goals.size(), 1);
  put_bus(g.goals[0].position(), g.goals[0].rotation());
  EXPECT_TRUE(g.done());
  EXPECT_TRUE(g.route().empty());
  EXPECT_FALSE(shown("Canvas/DrivingControls/NextGoal"));
  EXPECT_FALSE(shown("MapMarks/Goal"));
}

}  // namespace
