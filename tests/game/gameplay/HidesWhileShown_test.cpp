// The pause panel takes the steering controls away while it is up (its
// rectangle ad lies where they are) and gives them back as they were; the
// level-complete panel puts the fireworks away, which hid its text.

#include "game/gameplay/HidesWhileShown.h"

#include "engine/render/particle_emitter.h"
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

TEST_F(HidesWhileShown, TheCompletionsFireworksBurstUntilItsPanelShowsAndThenGo) {
  start(0);
  manager().Firework[0].set_active(true);
  manager().complete();
  const auto& sparks = object("Canvas/Fireworks/Firework0").get_component<engine::ParticleEmitter>()->particles();
  frames(60);
  EXPECT_FALSE(sparks.empty()) << "the celebration";
  for (int second = 0; second < 40 && !shown("Canvas/CompletePanel"); ++second) frames(60);
  ASSERT_TRUE(shown("Canvas/CompletePanel"));
  EXPECT_FALSE(shown("Canvas/Fireworks/Firework0"));
  EXPECT_TRUE(object("Canvas/Fireworks/Firework0").active_self()) << "still switched on, as the mission script left it";
  EXPECT_TRUE(sparks.empty());
}

}  // namespace
