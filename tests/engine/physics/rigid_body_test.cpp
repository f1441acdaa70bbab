// Drag and the kinematic hold of a body, as the mission script uses them to
// brake, release and freeze the bus.

#include "engine/physics/rigid_body.h"

#include <gtest/gtest.h>

#include "engine/core/type_registry.h"
#include "tests/engine/physics/physics_test_support.h"
#include "tests/support/run_game.h"

namespace {

using physics_test::body;
using physics_test::make_yard_engine;
using physics_test::object;
using testing_support::run_frames;

struct DragCase {
  float drag;
  float min_distance;  // metres covered in 3 s from 10 m/s
  float max_distance;
  float min_speed;  // m/s left after 3 s
  float max_speed;
};

// Box2D damps v *= 1 / (1 + 0.02 * drag) each step: from 10 m/s, drag 10
// covers 10 * 0.02 * 5 = 1 m in all; drag 0.01 loses 3% in 150 steps.
TEST(RigidBody, DragTenStopsTheBusWithinAMetreAndLowDragsLetItRoll) {
  const DragCase cases[] = {
      {10.0f, 0.95f, 1.01f, 0.0f, 0.001f},
      {0.01f, 29.0f, 29.8f, 9.65f, 9.75f},
      {0.0f, 29.7f, 30.01f, 9.999f, 10.001f},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE("drag " + std::to_string(c.drag));
    auto e = make_yard_engine();
    engine::RigidBody& bus = body(*e, "Bus");
    bus.move_to({0.0f, -50.0f}, 0.0f);  // open ground
    bus.set_drag(c.drag);
    bus.set_velocity({10.0f, 0.0f});
    run_frames(*e, 180);
    const float distance = object(*e, "Bus").position().x;
    EXPECT_GE(distance, c.min_distance);
    EXPECT_LE(distance, c.max_distance);
    EXPECT_GE(bus.velocity().length(), c.min_speed);
    EXPECT_LE(bus.velocity().length(), c.max_speed);
    EXPECT_FLOAT_EQ(object(*e, "Bus").position().y, -50.0f);
  }
}

TEST(RigidBody, KinematicHoldsInPlaceZeroesVelocityAndLetsGoAgain) {
  auto e = make_yard_engine();
  engine::RigidBody& bus = body(*e, "Bus");
  bus.move_to({0.0f, -50.0f}, 0.0f);
  bus.set_velocity({8.0f, 0.0f});
  run_frames(*e, 30);
  bus.set_kinematic(true);
  EXPECT_TRUE(bus.kinematic());
  EXPECT_EQ(bus.velocity(), (engine::Vec2{0.0f, 0.0f}));
  const engine::Vec2 held_at = object(*e, "Bus").position();
  for (int frame = 0; frame < 60; ++frame) {
    bus.add_force({50000.0f, 0.0f});
    e->step_frame(testing_support::kFrame);
  }
  EXPECT_EQ(object(*e, "Bus").position(), held_at);

  bus.set_kinematic(false);
  EXPECT_FALSE(bus.kinematic());
  EXPECT_FLOAT_EQ(bus.mass(), 1000.0f);
  for (int frame = 0; frame < 30; ++frame) {
    bus.add_force({50000.0f, 0.0f});  // 50 m/s^2 on 1000 kg
    e->step_frame(testing_support::kFrame);
  }
  EXPECT_GT(object(*e, "Bus").position().x, held_at.x + 0.5f);
}

// An inactive vehicle keeps the flag and is held from the moment it is
// switched on (the level flow controller's fail holds all six).
TEST(RigidBody, KinematicFlagSetWhileInactiveHoldsOnceActive) {
  auto e = make_yard_engine();
  engine::RigidBody& parked = body(*e, "Parked");
  parked.set_kinematic(false);
  parked.set_kinematic(true);
  object(*e, "Parked").set_active(true);
  parked.add_force({1e6f, 0.0f});
  run_frames(*e, 30);
  EXPECT_EQ(object(*e, "Parked").position(), (engine::Vec2{0.0f, 30.0f}));
  object(*e, "Parked").set_active(false);
  parked.set_kinematic(false);
  object(*e, "Parked").set_active(true);
  parked.set_velocity({2.0f, 0.0f});
  run_frames(*e, 30);
  EXPECT_GT(object(*e, "Parked").position().x, 0.5f);
}

TEST(RigidBody, BadBodyAndShapeFieldsAreLoadErrorsNamingTheField) {
  const struct {
    const char* component;
    const char* expected;
  } cases[] = {
      {R"({"type": "RigidBody", "mass": 0})", "mass"},
      {R"({"type": "RigidBody", "drag": -1})", "drag"},
      {R"({"type": "BoxCollider", "size": [0, 2]})", "size"},
      {R"({"type": "CircleCollider", "radius": -1})", "radius"},
      {R"({"type": "PolygonCollider", "points": [[0, 0], [1, 1], [2, 2]]})", "one line"},
      {R"({"type": "PolygonCollider", "points": [[0, 0], [1, 0]]})", "3 to 8 corners"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.component);
    auto e = make_yard_engine();
    try {
      testing_support::load_scene_text(
          *e, R"({"objects": [{"name": "Thing", "components": [)" + std::string(c.component) + "]}]}");
      ADD_FAILURE() << "no load error";
    } catch (const engine::SceneLoadError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(c.expected), std::string::npos) << message;
      EXPECT_NE(message.find("Thing"), std::string::npos) << message;
    }
  }
}

}  // namespace
