// One-shots that overlap, and the master volume across scene loads.

#include "engine/audio/audio_player.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "engine/core/event_log.h"
#include "game/foundation/AutoTypeText.h"
#include "tests/support/events.h"
#include "tests/support/test_engine.h"

namespace {

TEST(AudioPlayer, OneShotsDoNotCutOffEarlierOnes) {
  auto e = testing_support::make_test_engine();
  e->load_scene_file_now(testing_support::fixture_scene("typewriter"));
  auto* player = e->find("Line")->get_component<engine::AudioPlayer>();
  const auto& clip = e->find("Line")->get_component<game::AutoTypeText>()->sound;
  // AudioSystem is used without an engine, so sounds left by an earlier test would count too;
  // stopping them makes the 40 below exact.
  engine::AudioSystem::stop_all();
  // All 40 start with no frame between them, so none has had a frame in which to finish.
  for (int i = 0; i < 40; ++i) player->play_one_shot(clip);
  ASSERT_TRUE(engine::AudioSystem::open());
  EXPECT_EQ(engine::AudioSystem::playing(), 40);
  engine::AudioSystem::stop_all();
}

// An open device's thread wakes up many times a second even with nothing to
// play: two seconds without a sound close it, and the next sound opens it.
TEST(AudioPlayer, ADeviceWithNothingToPlayClosesAndTheNextSoundOpensIt) {
  auto e = testing_support::make_test_engine();
  engine::AudioSystem::stop_all();
  e->load_scene_file_now(testing_support::fixture_scene("looping_sound"));
  testing_support::run_frames(*e, 1);
  ASSERT_TRUE(engine::AudioSystem::open());
  // The time in milliseconds comes from the caller, so the test passes seconds without waiting.
  // Four seconds go by here, but the playing loop keeps the device open.
  engine::AudioSystem::close_when_idle(1000);
  engine::AudioSystem::close_when_idle(5000);
  EXPECT_TRUE(engine::AudioSystem::open()) << "a loop plays";
  e->find("Hum")->set_active(false);
  // The first call that finds silence starts the count: at 7999 only 1999 ms have passed, at 8000
  // the full 2000.
  engine::AudioSystem::close_when_idle(6000);
  engine::AudioSystem::close_when_idle(7999);
  EXPECT_TRUE(engine::AudioSystem::open()) << "silent for less than two seconds";
  engine::AudioSystem::close_when_idle(8000);
  EXPECT_FALSE(engine::AudioSystem::open());
  // Switching the object on plays its loop and reopens the device within the call, with no frame
  // run.
  e->find("Hum")->set_active(true);
  EXPECT_TRUE(engine::AudioSystem::open());
  EXPECT_EQ(engine::AudioSystem::playing(), 1);
  // Twelve seconds after the closing, the old idle count must not close a device that is playing
  // again.
  engine::AudioSystem::close_when_idle(20000);
  EXPECT_TRUE(engine::AudioSystem::open());
  engine::AudioSystem::stop_all();
}

TEST(AudioPlayer, MasterVolumeLastsAcrossSceneLoads) {
  auto e = testing_support::make_test_engine();
  e->start();
  engine::set_master_volume(0.5f);
  // The request takes effect at the end of a frame, so frames have to run before the new scene can
  // be checked.
  e->load_scene("MainMenu");
  testing_support::run_frames(*e, 2);
  EXPECT_EQ(e->active_scene().name(), "MainMenu");
  EXPECT_FLOAT_EQ(engine::master_volume(), 0.5f);
  // Values above 1 are clamped. This also leaves the volume, which is shared by all engines, at
  // full for the tests that follow.
  engine::set_master_volume(3.0f);
  EXPECT_FLOAT_EQ(engine::master_volume(), 1.0f);
}

TEST(AudioPlayer, SettingTheMasterVolumeLogsTheValueItTook) {
  auto e = testing_support::make_test_engine();
  const auto events = testing_support::record_events(*e);
  // The overload taking the engine logs the clamped value: 3 is logged as 1 and -1 as 0.
  engine::set_master_volume(*e, 0.25f);
  engine::set_master_volume(*e, 3.0f);
  engine::set_master_volume(*e, -1.0f);
  EXPECT_FLOAT_EQ(engine::master_volume(), 0.0f);
  // Puts the shared volume back through the overload without an engine, which logs nothing, so the
  // count below stays at three.
  engine::set_master_volume(1.0f);
  EXPECT_EQ(events->values({{"type", "volume"}}, "value"), (std::vector<nlohmann::json>{0.25, 1, 0})) << *events;
  EXPECT_EQ(events->size(), 3u);
}

}  // namespace

namespace {

TEST(LoopingSound, PlaysWhileItsObjectIsActiveAndStopsWithIt) {
  auto e = testing_support::make_test_engine();
  engine::AudioSystem::stop_all();
  e->load_scene_file_now(testing_support::fixture_scene("looping_sound"));
  testing_support::run_frames(*e, 1);
  auto* hum = e->find("Hum")->get_component<engine::LoopingSound>();
  ASSERT_TRUE(hum->playing());
  EXPECT_FLOAT_EQ(hum->volume(), 0.5f);
  EXPECT_EQ(engine::AudioSystem::playing(), 1);
  // Both values are out of range: volume is capped at 1 and pitch at 4.
  hum->set(2.0f, 9.0f);
  EXPECT_FLOAT_EQ(hum->volume(), 1.0f);
  EXPECT_FLOAT_EQ(hum->pitch(), 4.0f);
  testing_support::run_frames(*e, 30);
  EXPECT_EQ(engine::AudioSystem::playing(), 1) << "a loop never runs out";
  // The sound stops inside the call; no frame is needed before the count drops to 0.
  e->find("Hum")->set_active(false);
  EXPECT_FALSE(hum->playing());
  EXPECT_EQ(engine::AudioSystem::playing(), 0);
}

}  // namespace
