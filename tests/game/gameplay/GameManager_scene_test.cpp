// The drive in the real gameplay scene under the level flow's switches.

#include "engine/input/input.h"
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
