// The drive in the real gameplay scene under the level flow's switches.

#include <cmath>
#include <sstream>

#include "engine/input/input.h"
#include "engine/input/script.h"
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

namespace {

class TwoFingers : public gameplay_testing::LevelScene {
 protected:
  // A script line of finger `id` at a reference-screen point (the tests'
  // window is the reference screen), `after` seconds from now.
  std::string touch(double after, int id, const char* phase, engine::Vec2 p) {
    return std::to_string(engine_->time().unscaled_time + after) + " touch " + std::to_string(id) + " " + phase + " " +
           std::to_string(p.x) + " " + std::to_string(p.y) + "\n";
  }
  engine::ScreenRect rect(const std::string& path) {
    return object(path).get_component<engine::UiElement>()->screen_rect();
  }
  void run_script(const std::string& text) {
    std::istringstream in(text);
    engine_->add_module(std::make_unique<engine::InputScript>(engine::parse_script(in, "fingers.txt"), "fingers.txt"));
  }
};

float turned(float from, float to) {
  float d = to - from;
  while (d > 180.0f) d -= 360.0f;
  while (d < -180.0f) d += 360.0f;
  return d;
}

// Finger 1 holds GAS; finger 2 takes the wheel's rim at the top and drags it
// half a turn clockwise, in steps, and holds it there.
TEST_F(TwoFingers, GasHeldByOneFingerAndTheWheelDraggedByAnotherTurnTheBusInEitherOrder) {
  for (const bool gas_first : {true, false}) {
    SCOPED_TRACE(gas_first ? "gas first" : "wheel first");
    start(4);
    object("Canvas/DrivingControls").set_active(true);
    frames(1);
    const engine::ScreenRect wheel = rect("Canvas/DrivingControls/Steering/Wheel");
    const engine::Vec2 centre = wheel.centre();
    const float rim = 0.45f * wheel.w;
    const double gas_at = gas_first ? 0.0 : 0.4;
    const double wheel_at = gas_first ? 0.2 : 0.0;
    std::string script = touch(gas_at, 1, "down", rect("Canvas/DrivingControls/Gas").centre());
    script += touch(wheel_at, 2, "down", centre + engine::Vec2{0, -rim});
    for (int step = 1; step <= 6; ++step) {
      const float a = engine::radians(-90.0f + 30.0f * step);
      script += touch(wheel_at + 0.05 * step, 2, "move", centre + rim * engine::Vec2{std::cos(a), std::sin(a)});
    }
    run_script(script);
    const float heading = bus().rotation();
    frames(3 * 60);
    EXPECT_GT(std::abs(turned(heading, bus().rotation())), 30.0f);
    EXPECT_GT(bus().get_component<engine::RigidBody>()->velocity().length(), 2.0f) << "the gas was held";
  }
}

}  // namespace
