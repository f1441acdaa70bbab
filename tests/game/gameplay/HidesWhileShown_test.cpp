// The pause panel takes the steering controls away while it is up (its
// rectangle ad lies where they are) and gives them back as they were.

#include "game/gameplay/HidesWhileShown.h"

#include "tests/game/gameplay/gameplay_scene.h"

namespace {

class HidesWhileShown : public gameplay_testing::LevelScene {
 protected:
  void pause() {
    manager().pausee();
    frames(2 * 60 + 2);
    ASSERT_TRUE(shown("Canvas/PausePanel"));
  }
};

TEST_F(HidesWhileShown, ThePausePanelHidesTheSteeringAndResumingBringsItBack) {
  start(4);  // the fifth level drives from its first frame
  ASSERT_TRUE(shown("Canvas/DrivingControls/Steering/Wheel"));
  pause();
  EXPECT_FALSE(shown("Canvas/DrivingControls/Steering/Wheel"));
  EXPECT_TRUE(shown("Canvas/DrivingControls/Gas")) << "only what the rectangle covers goes";
  ASSERT_TRUE(press("Canvas/PausePanel/Resume"));
  frames(1);
  EXPECT_TRUE(shown("Canvas/DrivingControls/Steering/Wheel"));
}

TEST_F(HidesWhileShown, WhatWasHiddenBeforeStaysHiddenAfter) {
  start(4);
  object("Canvas/DrivingControls/Steering").set_active(false);
  pause();
  ASSERT_TRUE(press("Canvas/PausePanel/Resume"));
  frames(1);
  EXPECT_FALSE(object("Canvas/DrivingControls/Steering").active_self());
}

}  // namespace
