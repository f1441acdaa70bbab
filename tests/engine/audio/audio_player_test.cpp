// One-shots that overlap, and the master volume across scene loads.

#include "engine/audio/audio_player.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "game/foundation/AutoTypeText.h"
#include "tests/support/test_engine.h"

namespace {

TEST(AudioPlayer, OneShotsDoNotCutOffEarlierOnes) {
  auto e = testing_support::make_test_engine();
  e->load_scene_file_now(testing_support::fixture_scene("typewriter"));
  ASSERT_TRUE(engine::AudioSystem::open());
  auto* player = e->find("Line")->get_component<engine::AudioPlayer>();
  const auto& clip = e->find("Line")->get_component<game::AutoTypeText>()->sound;
  Mix_HaltChannel(-1);
  for (int i = 0; i < 40; ++i) player->play_one_shot(clip);
  EXPECT_EQ(Mix_Playing(-1), 40);
  Mix_HaltChannel(-1);
}

TEST(AudioPlayer, MasterVolumeLastsAcrossSceneLoads) {
  auto e = testing_support::make_test_engine();
  e->start();
  engine::set_master_volume(0.5f);
  e->load_scene("MainMenu");
  testing_support::run_frames(*e, 2);
  EXPECT_EQ(e->active_scene().name(), "MainMenu");
  EXPECT_FLOAT_EQ(engine::master_volume(), 0.5f);
  EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);
  engine::set_master_volume(3.0f);
  EXPECT_FLOAT_EQ(engine::master_volume(), 1.0f);
}

}  // namespace
