// The gameplay scene's sounds: the engine's hum follows the speed, the horn,
// a click on every button, a coin when coins move, a jingle per outcome.

#include "engine/audio/audio_system.h"
#include "engine/input/input.h"
#include "game/gameplay/CoinChime.h"
#include "game/gameplay/OutcomeJingle.h"
#include "sdk/vehicle/vehicle_sound.h"
#include "tests/game/gameplay/gameplay_scene.h"

namespace {

// The tests drive, press or end a level and then read the sound components' own state and
// counters, so nothing has to be heard.
class GameplaySounds : public gameplay_testing::LevelScene {};

TEST_F(GameplaySounds, TheHumRisesWithTheSpeedAndFallsSilentWhileTimeStandsStill) {
  start(4);
  auto* hum = bus().get_component<engine::LoopingSound>();
  frames(2);
  ASSERT_TRUE(hum->playing());
  // The pitch at a standstill is the base that the rise after three seconds of gas is measured
  // from.
  const float idle = hum->pitch();
  EXPECT_GT(hum->volume(), 0.0f);
  engine::Input::of(*engine_).set_key("Up", true);
  frames(180);
  EXPECT_GT(hum->pitch(), idle + 0.3f);
  manager().setting1();
  // Frames still run while time stands still, and the hum has to fall silent in the first of them
  // although the gas key is still held.
  frames(1);
  EXPECT_FLOAT_EQ(hum->volume(), 0.0f);
}

TEST_F(GameplaySounds, TheHornSoundsFromItsControlAndTheHKey) {
  start(4);
  auto* sound = bus().get_component<sdk::vehicle::VehicleSound>();
  ASSERT_TRUE(press("Canvas/DrivingControls/Horn"));
  EXPECT_EQ(sound->horns(), 1);
  // The key stays down for all three frames, yet the count goes up by one, from 1 to 2.
  engine::Input::of(*engine_).set_key("H", true);
  frames(3);
  EXPECT_EQ(sound->horns(), 2) << "once per key press";
}

TEST_F(GameplaySounds, EveryButtonOfTheSceneClicks) {
  start(0);
  int silent = 0;
  engine_->active_scene().for_each_object([&](engine::Object& o) {
    if (auto* b = o.get_component<engine::Button>(); b != nullptr && !b->click_sound) ++silent;
  });
  EXPECT_EQ(silent, 0);
  // The count is shared by the whole process, so only the difference across the press means
  // anything.
  const long long before = engine::AudioSystem::started();
  ASSERT_TRUE(press("Canvas/HUD/Settings"));
  EXPECT_EQ(engine::AudioSystem::started(), before + 1);
}

TEST_F(GameplaySounds, CoinsRingOnPaymentAndOnTheLevelsPay) {
  start(4, 300);
  auto* chime = object("GameManager").get_component<game::CoinChime>();
  player().on_trigger_enter(object("Levels/Level5/Volumes/02_toll"));
  ASSERT_TRUE(press("Canvas/TollPanel/Pay200"));
  // The chime is read a frame after the coins move. Its count runs on through the scene, so the
  // payment makes 1 and the level's pay makes 2.
  frames(1);
  EXPECT_EQ(chime->chimes(), 1);
  manager().complete();
  frames(1);
  EXPECT_EQ(chime->chimes(), 2);
}

TEST_F(GameplaySounds, EachOutcomePlaysItsJingleOnce) {
  for (const char* outcome : {"complete", "fail"}) {
    SCOPED_TRACE(outcome);
    // A fresh start for each outcome, because an attempt takes only one.
    start(4);
    auto* jingle = object("GameManager").get_component<game::OutcomeJingle>();
    frames(1);
    EXPECT_EQ(jingle->played(), "");
    // Compared as a string, since comparing two char pointers would compare addresses and not
    // text.
    if (std::string(outcome) == "complete")
      manager().complete();
    else
      manager().fail();
    frames(3);
    EXPECT_EQ(jingle->played(), outcome);
  }
}

}  // namespace
