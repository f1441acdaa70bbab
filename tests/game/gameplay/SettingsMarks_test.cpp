// The settings panel marks the choice of each row that is in force.

#include "game/gameplay/SettingsMarks.h"

#include "sdk/vehicle/mobile_control_mode.h"
#include "tests/game/gameplay/gameplay_scene.h"

namespace {

class SettingsMarks : public gameplay_testing::LevelScene {
 protected:
  void TearDown() override {
    sdk::vehicle::set_mobile_control_mode(sdk::vehicle::MobileControlMode::SteeringWheel);
    engine::set_master_volume(1.0f);
    LevelScene::TearDown();
  }
  bool marked(const std::string& choice) {
    return object("Canvas/SettingsPanel/" + choice).get_component<engine::Button>()->selected();
  }
};

TEST_F(SettingsMarks, EachRowMarksTheChoiceInForceWhenThePanelOpensAndFollowsPresses) {
  start(4);
  ASSERT_TRUE(press("Canvas/HUD/Settings"));
  frames(1);
  EXPECT_TRUE(marked("Controls0"));
  EXPECT_FALSE(marked("Controls1"));
  EXPECT_TRUE(marked("Mirror1")) << "the mirror starts off";
  ASSERT_TRUE(press("Canvas/SettingsPanel/Controls1"));
  ASSERT_TRUE(press("Canvas/SettingsPanel/Sound1"));
  EXPECT_TRUE(marked("Controls1"));
  EXPECT_FALSE(marked("Controls0"));
  ASSERT_TRUE(press("Canvas/SettingsPanel/Close"));
  frames(1);
  // Switched elsewhere while the panel was shut: the mark follows on opening.
  manager().mroron();
  ASSERT_TRUE(press("Canvas/HUD/Settings"));
  frames(1);
  EXPECT_TRUE(marked("Controls1"));
  EXPECT_TRUE(marked("Sound1"));
  EXPECT_TRUE(marked("Mirror0"));
}

}  // namespace
