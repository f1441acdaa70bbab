// The drive in the real gameplay scene under the level flow's switches.

#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "tests/game/gameplay/gameplay_scene.h"

namespace {

class SettingsPanel : public gameplay_testing::LevelScene {};

TEST_F(SettingsPanel, WhileTheSettingsPanelStopsTimeTheBusStandsStillUnderHeldGas) {
  start(4);
  engine::Input::of(*engine_).set_key("Up", true);
  frames(60);
  const engine::Vec2 before = bus().position();
  manager().setting1();
  frames(120);
  EXPECT_EQ(bus().position(), before);
  manager().settingback();
  frames(30);
  EXPECT_GT((bus().position() - before).length(), 0.5f);
}

}  // namespace

namespace {

class StopPlacement : public gameplay_testing::LevelScene {};

// Oak Street: the shelter stands at x 117 to 123 beside the eastbound lane.
TEST_F(StopPlacement, ABusBrakingAtTheStopMarkerComesToRestWithItsDoorAtTheShelter) {
  for (float speed : {6.0f, 11.0f, 15.0f}) {
    SCOPED_TRACE(speed);
    start(0);
    auto* body = bus().get_component<engine::RigidBody>();
    body->move_to({80.0f, 196.0f}, 0.0f);
    body->set_velocity({speed, 0.0f});
    engine::Input::of(*engine_).set_key("Up", true);  // the player holds the gas, even so
    object("Canvas/DrivingControls").set_active(true);
    frames(6 * 60);
    EXPECT_LT(body->velocity().length(), 0.1f);
    const float front = bus().position().x + 5.5f;  // the city bus is 11 m long
    EXPECT_GE(front, 117.0f);
    EXPECT_LE(front, 126.0f);
  }
}

}  // namespace
