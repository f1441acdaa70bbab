// Going to the background mid-drive pauses the level with its own pause.

#include "game/gameplay/AutoPause.h"

#include "engine/physics/rigid_body.h"
#include "tests/game/gameplay/gameplay_scene.h"

namespace {

class AutoPause : public gameplay_testing::LevelScene {};

TEST_F(AutoPause, BackgroundMidDrivePausesTheLevelAndShowsThePausePanelOnReturn) {
  start(4);  // the fifth level drives from its first frame
  engine_->set_in_background(true);
  EXPECT_TRUE(bus().get_component<engine::RigidBody>()->kinematic());
  frames(60);
  engine_->set_in_background(false);
  frames(2 * 60 + 2);
  EXPECT_TRUE(shown("Canvas/PausePanel"));
}

TEST_F(AutoPause, BackgroundOutsideTheDriveLeavesTheLevelAlone) {
  struct Case {
    const char* what;
    void (*before)(game::GameManager&);
  };
  for (const Case& c : {Case{"settings open", [](game::GameManager& gm) { gm.setting1(); }},
                        Case{"level over", [](game::GameManager& gm) { gm.complete(); }}}) {
    SCOPED_TRACE(c.what);
    start(4);
    c.before(manager());
    engine_->set_in_background(true);
    EXPECT_FALSE(bus().get_component<engine::RigidBody>()->kinematic());
  }
}

TEST_F(AutoPause, BeforeTheDriveStartsBackgroundDoesNotPause) {
  start(3);  // the fourth level waits for its START button
  engine_->set_in_background(true);
  EXPECT_FALSE(bus().get_component<engine::RigidBody>()->kinematic());
}

}  // namespace
