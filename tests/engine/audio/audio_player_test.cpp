// One-shots that overlap, and the master volume across scene loads.

#include "engine/audio/audio_player.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "game/foundation/AutoTypeText.h"
#include "tests/support/test_engine.h"

namespace {

TEST(AudioPlayer, OneShotsDoNotCutOffEarlierOnes) {
  auto e = testing_support::make_test_engine();
  e->load_scene_file_now(testing_support::fixture_scene("typewriter"));
  auto* player = e->find("Line")->get_component<engine::AudioPlayer>();
  const auto& clip = e->find("Line")->get_component<game::AutoTypeText>()->sound;
  engine::AudioSystem::stop_all();
  for (int i = 0; i < 40; ++i) player->play_one_shot(clip);
  ASSERT_TRUE(engine::AudioSystem::open());
  EXPECT_EQ(engine::AudioSystem::playing(), 40);
  engine::AudioSystem::stop_all();
}

TEST(AudioPlayer, MasterVolumeLastsAcrossSceneLoads) {
  auto e = testing_support::make_test_engine();
  e->start();
  engine::set_master_volume(0.5f);
  e->load_scene("MainMenu");
  testing_support::run_frames(*e, 2);
  EXPECT_EQ(e->active_scene().name(), "MainMenu");
  EXPECT_FLOAT_EQ(engine::master_volume(), 0.5f);
  engine::set_master_volume(3.0f);
  EXPECT_FLOAT_EQ(engine::master_volume(), 1.0f);
}

}  // namespace
