// Guidance leads from wherever the bus is to the level's next goal, goal by
// goal, on the minimap and with the arrow.

#include "game/gameplay/Guidance.h"

#include <cmath>
#include <iterator>
#include <string>

#include "engine/physics/box_collider.h"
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

TEST_F(Guidance, AGoalIsReachedOnlyWhenItsTriggerFiresAndTheLastOneEndsTheWay) {
  start(5);
  player().startb();  // the driving controls, and with them the way
  auto& g = guidance(5);
  ASSERT_EQ(g.goals.size(), 1);
  engine::Object& goal = g.goals[0];
  // Its nose a metre short of the volume, in line with it: near, but its
  // trigger has not fired.
  const engine::Vec2 back = engine::rotated({-8.5f, 0.0f}, goal.rotation());
  put_bus(goal.position() + back, goal.rotation());
  frames(30);
  EXPECT_FALSE(g.done());
  EXPECT_TRUE(shown("Canvas/DrivingControls/NextGoal"));
  EXPECT_EQ(g.goal_name(), "School");
  // The box drawn on the road is the volume's own.
  const auto* box = object("GoalBox").get_component<engine::Shape>();
  ASSERT_TRUE(shown("GoalBox"));
  EXPECT_EQ(box->size, goal.get_component<engine::BoxCollider>()->size);
  EXPECT_LT((object("GoalBox").position() - goal.position()).length(), 0.01f);
  EXPECT_NEAR(object("GoalBox").rotation(), goal.rotation(), 0.01f);

  put_bus(goal.position(), goal.rotation());
  frames(2);
  EXPECT_TRUE(g.done());
  EXPECT_TRUE(g.route().empty());
  EXPECT_FALSE(shown("Canvas/DrivingControls/NextGoal"));
  EXPECT_FALSE(shown("MapMarks/Goal"));
  EXPECT_FALSE(shown("GoalBox"));
}

// Level 1's first junction: Avenue B meets Street 2 at (0, 0); the bus comes
// east along Avenue B in the lane at y = -4 and turns left, north.
struct TurnCase {
  float x;      // where the bus stands, metres west of the junction
  float y;      // -4 in its lane; -12 on the verge beside the road
  float speed;  // m/s, east
  const char* announced;
};

TEST_F(Guidance, AnnouncesAJunctionTurnFromSixSecondsOfTravelAheadAndAtLeastSixtyMetres) {
  const TurnCase cases[] = {
      {-90.0f, -4.0f, 0.0f, ""},
      {-50.0f, -4.0f, 0.0f, "Turn left in 50 m"},
      {-90.0f, -4.0f, 16.0f, "Turn left in 90 m"},
      {-10.0f, -4.0f, 5.0f, "Turn left now"},
      // Off the road the step back onto it is no turn; the junction still is.
      {-90.0f, -12.0f, 0.0f, ""},
      {-40.0f, -12.0f, 0.0f, "Turn left in 50 m"},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.x);
    start(0);
    player().startb();
    auto* body = bus().get_component<engine::RigidBody>();
    body->move_to({c.x, c.y}, 0.0f);
    body->set_velocity({c.speed, 0.0f});
    frames(1);
    body->set_velocity({c.speed, 0.0f});
    frames(1);
    EXPECT_EQ(guidance(0).turn_text(), c.announced);
    const std::string text = object("Canvas/DrivingControls/NextGoal/Distance").get_component<engine::Label>()->text();
    EXPECT_NE(text.find(c.announced), std::string::npos) << text;
  }
}

TEST_F(Guidance, TheArrowAimsThreeSecondsOfTravelAheadAndAtLeastTwentyFiveMetres) {
  start(0);
  player().startb();
  auto* body = bus().get_component<engine::RigidBody>();
  // 20 m short of the junction: at a standstill the aim lies 5 m up Street 2,
  // at 15 m/s 25 m up it, so the arrow turns further north.
  body->move_to({-20.0f, -4.0f}, 0.0f);
  frames(2);
  const float standing = guidance(0).heading();
  EXPECT_GT(standing, 5.0f);
  EXPECT_LT(standing, 30.0f);
  body->set_velocity({15.0f, 0.0f});
  frames(1);
  EXPECT_GT(guidance(0).heading(), standing + 15.0f);
}

TEST_F(Guidance, TheWayDoesNotFlipWhileTheBusTurnsAtAJunction) {
  start(0);
  player().startb();
  auto& g = guidance(0);
  auto* body = bus().get_component<engine::RigidBody>();
  struct Pose {
    engine::Vec2 at;
    float heading;
  };
  // A wide turn, as a bus swings out: past the junction's middle, then on
  // to Street 2 northbound. Half way round it is nearer Avenue B than
  // Street 2, facing north-east, farther than a junction's reach.
  const Pose turn[] = {{{-4, -4}, 0},  {{4, -3}, 15}, {{9, 1}, 40},  {{11, 8}, 55},
                       {{10, 13}, 70}, {{8, 20}, 85}, {{5, 30}, 90}, {{4, 40}, 90}};
  body->move_to(turn[0].at, turn[0].heading);
  frames(2);
  float last = g.metres_left();
  for (std::size_t step = 1; step < std::size(turn); ++step) {
    body->move_to(turn[step].at, turn[step].heading);
    frames(1);
    SCOPED_TRACE(step);
    // The way left shrinks by what the bus moved, give or take its swing across the road.
    const float moved = (turn[step].at - turn[step - 1].at).length();
    EXPECT_LT(std::abs(g.metres_left() - last), moved + 4.0f) << "the way jumped";
    last = g.metres_left();
  }
}

}  // namespace
