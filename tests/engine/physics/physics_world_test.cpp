// Trigger volumes and contacts: who hears of them, when, and how often.

#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include "engine/physics/physics_internal.h"
#include "tests/engine/physics/physics_test_support.h"

namespace {

using physics_test::body;
using physics_test::make_yard_engine;
using physics_test::object;
using physics_test::recorder;
using testing_support::run_frames;
using Tags = std::vector<std::string>;

// Drives the bus along +x from x = 0 at 10 m/s for the given seconds.
void drive_through(engine::Engine& e, double seconds) {
  body(e, "Bus").move_to({0.0f, 0.0f}, 0.0f);
  body(e, "Bus").set_velocity({10.0f, 0.0f});
  testing_support::run_frames(e, static_cast<int>(seconds * 60));
}

TEST(PhysicsWorld, TriggerFiresOncePerEntryForBothObjectsAfterTheStep) {
  auto e = make_yard_engine();
  auto& world = engine::PhysicsWorld::of(*e)->impl().world;
  bool locked_in_handler = false;
  recorder(*e, "Bus").on_entry = [&](engine::Object&) {
    locked_in_handler = locked_in_handler || world.IsLocked();
    body(*e, "Bus").set_drag(0.0f);  // bodies may be changed here
  };
  drive_through(*e, 2.5);  // through the stop (x 18..22), short of the cone
  EXPECT_EQ(recorder(*e, "Bus").entries, Tags{"Pick"});
  EXPECT_EQ(recorder(*e, "Stop").entries, Tags{"Player"});
  EXPECT_FALSE(locked_in_handler);
  EXPECT_TRUE(recorder(*e, "Bus").contacts.empty());

  drive_through(*e, 2.5);  // a second pass is a second entry
  EXPECT_EQ(recorder(*e, "Bus").entries, (Tags{"Pick", "Pick"}));
  EXPECT_EQ(recorder(*e, "Stop").entries, (Tags{"Player", "Player"}));
}

TEST(PhysicsWorld, ContactReachesBothObjectsOnceWithTheOthersTag) {
  auto e = make_yard_engine();
  auto& world = engine::PhysicsWorld::of(*e)->impl().world;
  bool locked_in_handler = false;
  recorder(*e, "Bus").on_touch = [&](engine::Object&) {
    locked_in_handler = locked_in_handler || world.IsLocked();
    body(*e, "Bus").set_velocity({0.0f, 0.0f});
  };
  drive_through(*e, 5.0);  // reaches the cone at x 45
  EXPECT_EQ(recorder(*e, "Bus").contacts, Tags{"health"});
  EXPECT_EQ(recorder(*e, "Cone").contacts, Tags{"Player"});
  EXPECT_FALSE(locked_in_handler);
  EXPECT_LT(object(*e, "Bus").position().x, 40.0f);  // the cone stopped it
}

TEST(PhysicsWorld, KinematicBodyDoesNotEnterStaticVolumesButADynamicOneDoes) {
  auto e = make_yard_engine();
  engine::RigidBody& bus = body(*e, "Bus");
  bus.set_kinematic(true);
  bus.move_to({20.0f, 0.0f}, 0.0f);  // right inside the stop
  run_frames(*e, 30);
  EXPECT_TRUE(recorder(*e, "Bus").entries.empty());
  EXPECT_TRUE(recorder(*e, "Stop").entries.empty());

  bus.set_kinematic(false);  // it was held outside: being let go inside is an entry
  run_frames(*e, 5);
  EXPECT_EQ(recorder(*e, "Bus").entries, Tags{"Pick"});
}

// Pausing holds the bus where it stands; resuming must not replay the stop,
// toll or finish volume it is standing in.
TEST(PhysicsWorld, HoldingAndLettingGoInsideAVolumeIsNotANewEntry) {
  auto e = make_yard_engine();
  engine::RigidBody& bus = body(*e, "Bus");
  recorder(*e, "Bus").on_entry = [&](engine::Object&) { bus.set_drag(10.0f); };  // brake at the stop
  drive_through(*e, 2.0);
  ASSERT_EQ(recorder(*e, "Bus").entries, Tags{"Pick"});
  bus.set_kinematic(true);
  run_frames(*e, 30);
  bus.set_kinematic(false);
  run_frames(*e, 30);
  EXPECT_EQ(recorder(*e, "Bus").entries, Tags{"Pick"});

  bus.set_drag(0.0f);
  drive_through(*e, 2.5);  // out and in again
  EXPECT_EQ(recorder(*e, "Bus").entries, (Tags{"Pick", "Pick"}));
}

TEST(PhysicsWorld, DestroyingOrHidingObjectsInsideHandlersIsSafe) {
  auto e = make_yard_engine();
  const std::size_t bodies_before = engine::PhysicsWorld::of(*e)->body_count();
  // The bus removes the stop (it fires once); the stop hides the bus.
  recorder(*e, "Bus").on_entry = [](engine::Object& stop) { stop.destroy(); };
  recorder(*e, "Stop").on_entry = [](engine::Object& bus) { bus.set_active(false); };
  drive_through(*e, 2.0);
  EXPECT_EQ(e->find("Stop"), nullptr);
  EXPECT_FALSE(object(*e, "Bus").active_self());
  EXPECT_EQ(engine::PhysicsWorld::of(*e)->body_count(), bodies_before - 2);

  object(*e, "Bus").set_active(true);
  drive_through(*e, 2.5);  // where the stop was
  EXPECT_EQ(recorder(*e, "Bus").entries, Tags{"Pick"});
}

// A listener called before the step may remove bodies and make new ones: the
// step walks the bodies there are after it (a removed one not at all).
TEST(PhysicsWorld, BodiesMadeOrRemovedBeforeTheStepAreTheOnesItMoves) {
  auto e = make_yard_engine();
  auto* world = engine::PhysicsWorld::of(*e);
  const std::size_t bodies_before = world->body_count();
  object(*e, "Parked").set_position({30.0f, 0.0f});
  struct Swap : engine::PhysicsStepListener {
    engine::Engine* e = nullptr;
    bool done = false;
    void before_physics_step(float) override {
      if (done) return;
      done = true;
      object(*e, "Stop").set_active(false);
      object(*e, "Parked").set_active(true);
    }
  } swap;
  swap.e = e.get();
  world->add_step_listener(swap);
  drive_through(*e, 2.5);
  world->remove_step_listener(swap);
  EXPECT_TRUE(swap.done);
  EXPECT_EQ(world->body_count(), bodies_before);
  EXPECT_TRUE(recorder(*e, "Bus").entries.empty());
  EXPECT_EQ(recorder(*e, "Bus").contacts, Tags{"Parked"});
  EXPECT_EQ(object(*e, "Parked").position(), (engine::Vec2{30.0f, 0.0f}));
}

TEST(PhysicsWorld, InactiveObjectsDoNotCollideAndMovedVolumesFollowTheirObjects) {
  auto e = make_yard_engine();
  object(*e, "Stop").set_active(false);
  drive_through(*e, 3.5);
  EXPECT_TRUE(recorder(*e, "Bus").entries.empty());

  // The bus rests at x 35, clear of the stop; the stop comes back and is
  // moved onto it.
  body(*e, "Bus").set_velocity({0.0f, 0.0f});
  object(*e, "Stop").set_active(true);
  run_frames(*e, 5);
  EXPECT_TRUE(recorder(*e, "Bus").entries.empty());
  object(*e, "Stop").set_position(object(*e, "Bus").position());
  run_frames(*e, 5);
  EXPECT_EQ(recorder(*e, "Bus").entries, Tags{"Pick"});
}

// A kinematic body follows its object, and a dynamic one meets it there.
TEST(PhysicsWorld, KinematicBodyFollowsItsObjectAndIsMetByDynamicBodies) {
  auto e = make_yard_engine();
  object(*e, "Parked").set_active(true);
  object(*e, "Parked").set_position({30.0f, 0.0f});
  drive_through(*e, 2.5);
  EXPECT_EQ(recorder(*e, "Bus").contacts, Tags{"Parked"});
  EXPECT_EQ(recorder(*e, "Parked").contacts, Tags{"Player"});
  EXPECT_EQ(object(*e, "Parked").position(), (engine::Vec2{30.0f, 0.0f}));
}

// A collider on a child rides on the parent's body, where the child sits.
TEST(PhysicsWorld, ChildCollidersRideOnTheParentsBodyAtTheirPlace) {
  auto e = make_yard_engine();
  object(*e, "Bus").set_active(false);
  object(*e, "Van").set_active(true);
  engine::RigidBody& van = body(*e, "Van");
  EXPECT_EQ(engine::PhysicsWorld::of(*e)->body_count(), 3u);  // stop, cone, van

  van.move_to({0.0f, 0.0f}, 0.0f);  // its shell passes 6 m beside the stop
  van.set_velocity({10.0f, 0.0f});
  run_frames(*e, 150);
  EXPECT_TRUE(recorder(*e, "Van").entries.empty());

  van.move_to({0.0f, -6.0f}, 0.0f);  // now the shell goes through it
  van.set_velocity({10.0f, 0.0f});
  run_frames(*e, 150);
  EXPECT_EQ(recorder(*e, "Van").entries, Tags{"Pick"});
  EXPECT_EQ(recorder(*e, "Stop").entries, Tags{"Van"});
  EXPECT_FLOAT_EQ(object(*e, "Van/Shell").position().y, 0.0f);
}

}  // namespace
