// The sound switch on screen shows the change a press would make: the mute
// control while the game is audible, the unmute control while it is silent.

#include "engine/audio/volume_indicator.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_player.h"
#include "tests/support/test_engine.h"

namespace {

class VolumeIndicatorTest : public ::testing::Test {
 protected:
  void TearDown() override { engine::set_master_volume(1.0f); }
  bool shown(const char* name) { return engine_->find(std::string("Canvas/Sound/") + name)->active_self(); }

  std::unique_ptr<engine::Engine> engine_ = testing_support::make_test_engine();
};

TEST_F(VolumeIndicatorTest, ShowsTheSceneStartsVolumeWhateverTheSceneSays) {
  engine::set_master_volume(0.4f);
  engine_->load_scene_file_now(testing_support::fixture_scene("widgets_by_themselves"));
  testing_support::run_frames(*engine_, 1);
  EXPECT_TRUE(shown("Mute"));
  EXPECT_FALSE(shown("Unmute"));
}

TEST_F(VolumeIndicatorTest, FollowsTheMasterVolumeOnTheNextFrame) {
  engine_->load_scene_file_now(testing_support::fixture_scene("widgets_by_themselves"));
  testing_support::run_frames(*engine_, 1);
  engine::set_master_volume(0.0f);
  testing_support::run_frames(*engine_, 1);
  EXPECT_FALSE(shown("Mute"));
  EXPECT_TRUE(shown("Unmute"));
  engine::set_master_volume(1.0f);
  testing_support::run_frames(*engine_, 1);
  EXPECT_TRUE(shown("Mute"));
  EXPECT_FALSE(shown("Unmute"));
}

}  // namespace
