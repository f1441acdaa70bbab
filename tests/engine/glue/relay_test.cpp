// The controls of the gameplay scene reach the one active bus among six:
// Relay passes an operation on, Tracker keeps the driving camera on it, and a
// Switcher's follow-up lets one press switch objects and then start something.

#include "engine/glue/relay.h"

#include <gtest/gtest.h>

#include "engine/glue/switcher.h"
#include "engine/glue/tracker.h"
#include "tests/support/test_engine.h"

namespace {

using testing_support::fixture_scene;
using testing_support::make_test_engine;

// Each test loads the scene afresh, because the tests change which objects are active.
std::unique_ptr<engine::Engine> relay_scene() {
  auto e = make_test_engine();
  e->load_scene_file_now(fixture_scene("relay"));
  return e;
}

// Reads the object's own flag, whatever its parents' state. The path must exist, as the result of
// the lookup is not checked; a lamp that has been hidden must still be found.
bool shown(engine::Engine& e, const char* path) { return e.find(path)->active_self(); }

// The lamps tell which Switcher ran: applying the one on Driven hides Lamps/Driven, and
// Lamps/Parked staying lit shows that the other target was not called as well.
TEST(Relay, CallReachesTheFirstActiveTargetOnly) {
  auto e = relay_scene();
  auto& relay = *e->find("ToDriven")->get_component<engine::Relay>();
  EXPECT_EQ(relay.current(), e->find("Driven")->get_component<engine::Switcher>());
  ASSERT_TRUE(e->call_operation(relay, "Call", std::string("Apply")));
  EXPECT_FALSE(shown(*e, "Lamps/Driven"));
  EXPECT_TRUE(shown(*e, "Lamps/Parked"));
}

TEST(Relay, FollowsTheTargetThatIsActiveNow) {
  auto e = relay_scene();
  // The scene loads with Driven active, so swapping the flags before the call must move the
  // relay's choice to Parked, with the lamps answering the other way round.
  e->find("Driven")->set_active(false);
  e->find("Parked")->set_active(true);
  auto& relay = *e->find("ToDriven")->get_component<engine::Relay>();
  e->call_operation(relay, "Call", std::string("Apply"));
  EXPECT_FALSE(shown(*e, "Lamps/Parked"));
  EXPECT_TRUE(shown(*e, "Lamps/Driven"));
}

// The calls' return values are left unchecked; what counts is that both lamps stay lit. For ToBare
// the relay also reports no current component.
TEST(Relay, NoActiveTargetOrAMissingComponentOrOperationChangesNothing) {
  auto e = relay_scene();
  e->call_operation(*e->find("ToNone")->get_component<engine::Relay>(), "Call", std::string("Apply"));
  e->call_operation(*e->find("ToBare")->get_component<engine::Relay>(), "Call", std::string("Apply"));
  e->call_operation(*e->find("ToDriven")->get_component<engine::Relay>(), "Call", std::string("NoSuchOperation"));
  EXPECT_TRUE(shown(*e, "Lamps/Parked"));
  EXPECT_TRUE(shown(*e, "Lamps/Driven"));
  EXPECT_EQ(e->find("ToBare")->get_component<engine::Relay>()->current(), nullptr);
}

TEST(Tracker, SitsOnTheFirstActiveTargetAfterEachFrame) {
  // The camera is placed while a frame runs, so each change of the target needs a frame before the
  // camera is read. The first expected pose comes from the scene file, the second from the new
  // position of Driven.
  auto e = relay_scene();
  testing_support::run_frames(*e, 1);
  engine::Object& camera = *e->find("Camera");
  EXPECT_FLOAT_EQ(camera.position().x, 12.0f);
  EXPECT_FLOAT_EQ(camera.position().y, -3.0f);
  EXPECT_FLOAT_EQ(camera.rotation(), 90.0f);
  e->find("Driven")->set_position({20, 5});
  testing_support::run_frames(*e, 1);
  EXPECT_FLOAT_EQ(camera.position().x, 20.0f);
}

TEST(Switcher, ApplyCallsItsFollowUpAfterSwitching) {
  auto e = relay_scene();
  ASSERT_TRUE(e->call_operation(*e->find("StartButton")->get_component<engine::Switcher>(), "Apply"));
  EXPECT_FALSE(shown(*e, "StartButton"));
  EXPECT_FALSE(shown(*e, "Lamps/Start"));
  // Driven's own Switcher hides this lamp, as the first Relay test shows, so seeing it dark proves
  // that the press on StartButton travelled on to another object.
  EXPECT_FALSE(shown(*e, "Lamps/Driven")) << "the follow-up ran through the relay";
}

}  // namespace
