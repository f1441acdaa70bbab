// The level flow controller: building the level, the outcomes, pause and
// settings, the switches and the ways out of an attempt.

#include "engine/audio/audio_player.h"
#include "engine/core/event_log.h"
#include "engine/platform/device.h"
#include "game/ads/AdsManager.h"
#include "sdk/vehicle/mobile_control_mode.h"
#include "tests/game/gameplay/mission_scene.h"
#include "tests/support/events.h"

namespace {

using gameplay_testing::Changes;
using gameplay_testing::MissionScene;
using gameplay_testing::operator+;

// The level index picks the level, its start position and the number on the display, which counts
// from one: index 9 shows "10".
TEST_F(MissionScene, SceneStartBuildsTheChosenLevelWithTheChosenBus) {
  for (int level : {0, 6, 9}) {
    SCOPED_TRACE("level index " + std::to_string(level));
    load(level, 1234);
    // A scale other than 1 is set before the first frame, so the check below proves that the scene
    // start resets it.
    engine_->set_time_scale(0.25);
    frame();
    EXPECT_EQ(manager().Levelno->text(), std::to_string(level + 1));
    EXPECT_EQ(manager().cash->text(), "1234");
    EXPECT_TRUE(active("Levels/" + std::to_string(level)));
    EXPECT_TRUE(active("Vehicles/V0"));
    EXPECT_EQ(object("Vehicles/V0").position(), object("Startpos/" + std::to_string(level)).position());
    // The bus takes the heading of its start position as well as its place; the headings go up by
    // 15 degrees a level, so index 6 gives 90.
    EXPECT_FLOAT_EQ(object("Vehicles/V0").rotation(), 15.0f * level);
    EXPECT_EQ(engine_->time_scale(), 1.0);
    EXPECT_TRUE(engine_->device().keep_screen_awake());
  }
}

// An empty `stored` means that the key is not written at all, which is a case apart from a stored
// 0.
struct SoundCase {
  std::optional<int> stored;
  float expected;  // master volume after the scene start, from 0.5
};

class SoundRule : public MissionScene, public ::testing::WithParamInterface<SoundCase> {};

TEST_P(SoundRule, SceneStartAppliesTheStoredSoundSwitch) {
  load(0);
  // The key has to be written between load and the first frame, because the scene start reads it
  // in that frame.
  if (GetParam().stored) engine_->settings().set_int("sound", *GetParam().stored);
  // Half volume differs from both full and silent, so a volume left alone can be told from one
  // that was set.
  engine::set_master_volume(0.5f);
  frame();
  EXPECT_FLOAT_EQ(engine::master_volume(), GetParam().expected);
  // The master volume belongs to the process and not to the engine, so it is put back for the
  // tests that follow.
  engine::set_master_volume(1.0f);
}

// 1 is full volume, 0 (or no key) leaves the volume as it was, anything else
// is silence.
INSTANTIATE_TEST_SUITE_P(GameManager, SoundRule,
                         ::testing::Values(SoundCase{std::nullopt, 0.5f}, SoundCase{0, 0.5f}, SoundCase{1, 1.0f},
                                           SoundCase{2, 0.0f}, SoundCase{-1, 0.0f}));

// Here `musicon` is the switch that silences and stores 0, and `musicoff` the one that restores
// full volume and stores 1. Each sets the volume at once, which matters for 0, since a stored 0
// only leaves the volume as it is at a scene start.
TEST_F(MissionScene, SoundSwitchesStoreAndSetTheMasterVolume) {
  start(0);
  call_manager("musicon");
  EXPECT_EQ(engine_->settings().get_int("sound"), 0);
  EXPECT_FLOAT_EQ(engine::master_volume(), 0.0f);
  call_manager("musicoff");
  EXPECT_EQ(engine_->settings().get_int("sound"), 1);
  EXPECT_FLOAT_EQ(engine::master_volume(), 1.0f);
}

// Touch goes first so that the 0 stored by Steering is a real change from 1 and not just the value
// read for a missing key.
TEST_F(MissionScene, ControlModeSwitchesStoreMyControlAndSetTheMode) {
  start(0);
  call_manager("Touch");
  EXPECT_EQ(engine_->settings().get_int("MyControl"), 1);
  EXPECT_EQ(sdk::vehicle::mobile_control_mode(), sdk::vehicle::MobileControlMode::TouchButtons);
  call_manager("Steering");
  EXPECT_EQ(engine_->settings().get_int("MyControl"), 0);
  EXPECT_EQ(sdk::vehicle::mobile_control_mode(), sdk::vehicle::MobileControlMode::SteeringWheel);
}

TEST_F(MissionScene, CompletePaysAndShowsTheCompletePanelTwentySixSecondsLater) {
  start(4, 100);
  call_manager("complete");
  // The 500 coins are paid inside the call, before another frame runs: 100 becomes 600.
  EXPECT_EQ(coins(), 600);
  EXPECT_EQ(engine_->settings().get_int("level4"), 1);
  EXPECT_EQ(manager().cash->text(), "100") << "the new balance shows at the next scene start";
  // Reading the changes also clears them, so the steps below hold only what switches after this
  // point.
  changes();
  const long long called = engine_->time().frame;
  // Both times count from the frame of the call: the three men give way to the loading overlay at
  // 5 s, and the overlay gives way to the panel 21 s after that.
  expect_steps(called, {{5.0, Changes{"-Mission/Man/31", "-Mission/Man/32", "-Mission/Man/33", "+HUD/AdsLoading"}},
                        {26.0, Changes{"-HUD/AdsLoading", "+HUD/CompletePanel"}}});
  // Completing a level, unlike pausing it, neither holds the bus nor stops the clock.
  EXPECT_FALSE(body().kinematic());
  EXPECT_EQ(engine_->time_scale(), 1.0);
}

// Adding 500 to a balance 100 below the limit would overflow by 400, so the sum has to stop at
// INT32_MAX instead of wrapping to a negative balance.
TEST_F(MissionScene, CompleteNearTheLimitLeavesTheBalanceAtTheLimit) {
  start(4, INT32_MAX - 100);
  call_manager("complete");
  EXPECT_EQ(coins(), INT32_MAX);
}

// One outcome per attempt: once the level is complete or failed, a later
// complete or fail in the same attempt does nothing.
TEST_F(MissionScene, CompleteAfterCompleteOrFailDoesNothing) {
  start(4);
  call_manager("complete");
  call_manager("complete");
  call_manager("fail");
  // One payment from an empty balance; a second complete that got through would make it 1000.
  EXPECT_EQ(coins(), 500);
  for (int v = 0; v < 6; ++v) EXPECT_FALSE(body(v).kinematic()) << v;
  // Longer than the 26 s wait for the complete panel, so anything the later calls had started
  // would be on the screen by now.
  frame(MissionScene::frames(30.0));
  EXPECT_TRUE(active("HUD/CompletePanel"));
  EXPECT_FALSE(active("HUD/FailPanel"));
  EXPECT_FALSE(active("HUD/AdsLoading"));
}

TEST_F(MissionScene, FailAfterFailOrCompleteDoesNothing) {
  start(4, 50);
  call_manager("fail");
  frame(MissionScene::frames(2.0));
  EXPECT_TRUE(active("HUD/FailPanel"));
  // Drops the switches made by the fail itself, leaving only those caused by the hits and calls
  // that follow.
  changes();
  touch("Hazard");
  touch("Hazard");
  touch("Hazard");  // a fourth hit after the level failed
  call_manager("fail");
  call_manager("complete");
  frame(MissionScene::frames(30.0));
  // The hits still move the health display on from Health1 to Health3, but they start no new
  // outcome.
  EXPECT_EQ(changes(), (Changes{"-HUD/Health1", "+HUD/Health3"})) << "no second overlay, no panel";
  // The late complete neither pays its 500 nor marks the level as done.
  EXPECT_EQ(coins(), 50);
  EXPECT_EQ(engine_->settings().get_int("level4"), 0);
  EXPECT_FALSE(active("HUD/CompletePanel"));
}

TEST_F(MissionScene, PauseHoldsOnlyTheSelectedBusAndShowsThePanelAfterTwoSeconds) {
  game::Garage::_index = 0;
  start(1);
  call_manager("pausee");
  EXPECT_TRUE(body(0).kinematic());
  EXPECT_FALSE(body(1).kinematic());
  EXPECT_TRUE(active("HUD/AdsLoading"));
  // Stops one frame short of two seconds, so the next single frame pins the panel to its exact
  // frame.
  frame(MissionScene::frames(2.0) - 1);
  EXPECT_FALSE(active("HUD/PausePanel"));
  frame();
  EXPECT_TRUE(active("HUD/PausePanel"));
  EXPECT_FALSE(active("HUD/AdsLoading"));
  EXPECT_EQ(engine_->time_scale(), 1.0) << "pausing does not stop the clock";
  run_to(32.0);
  EXPECT_TRUE(active("Mission/startbutton")) << "the opening went on behind the pause panel";
  call_manager("resumee");
  EXPECT_FALSE(body(0).kinematic());
  EXPECT_FALSE(active("HUD/PausePanel"));
}

TEST_F(MissionScene, MirrorSwitchesServeVehicleIndexesZeroToSix) {
  start(0);
  for (int index : {0, 4, 6}) {
    game::Garage::_index = index;
    call_manager("mroron");
    EXPECT_TRUE(active("Mirrors/" + std::to_string(index)));
    call_manager("mroroff");
    EXPECT_FALSE(active("Mirrors/" + std::to_string(index)));
  }
  // Clears the switches of the valid indexes, so the empty result below speaks for 7 and -1 alone.
  changes();
  for (int index : {7, -1}) {
    game::Garage::_index = index;
    call_manager("mroron");
  }
  EXPECT_EQ(changes(), Changes{});
}

TEST_F(MissionScene, RestartReloadsTheGameplaySceneWithTheSameLevel) {
  start(3);
  call_manager("restart");
  frame();
  EXPECT_EQ(engine_->active_scene().name(), "GameManager");
  EXPECT_EQ(game::LevelSelection::levelno, 3);
}

// The settings panel stops time first, so Next has to set the scale back to 1 or the next level
// would begin frozen.
TEST_F(MissionScene, NextReloadsTheGameplaySceneWithTheNextLevel) {
  start(4);
  call_manager("setting1");
  call_manager("Next");
  EXPECT_EQ(game::LevelSelection::levelno, 5);
  EXPECT_EQ(engine_->time_scale(), 1.0);
  frame();
  EXPECT_EQ(engine_->active_scene().name(), "GameManager");
}

// --- Leaving to the main menu ------------------------------------------------

class LeavingToTheMenu : public MissionScene {
 protected:
  // The flag is set before the test body runs, so it is already in place when start() builds the
  // scene.
  void SetUp() override { with_ads_ = true; }

  // The three banners a screen before may have left up, and the placements
  // hidden from now on, in order.
  void show_banners() {
    ads().banner_operation("showAdMobBannerTopLeft");
    ads().banner_operation("showAdMobBannerTopRight");
    ads().banner_operation("showAdMobBannerBottomLeft");
    frame(30);
    // Recording begins only once the banners have had 30 frames to come up, so hidden() sees
    // nothing from before. It must be called first, as hidden() reads events_.
    events_ = testing_support::record_events(*engine_);
  }
  game::AdsManager& ads() { return *game::AdsManager::instance; }
  // The positions of the placements hidden since the banners were shown.
  std::vector<std::string> hidden() const {
    std::vector<std::string> positions;
    for (const auto& placement : events_->values({{"type", "ad"}, {"what", "hide"}}, "placement")) {
      const std::string name = placement.get<std::string>();
      // Keeps the part of the placement's name before its first space; a name without a space is
      // kept whole.
      positions.push_back(name.substr(0, name.find(' ')));
    }
    return positions;
  }
  // Compared as a whole list, so the order counts and a banner hidden twice would fail the test.
  const std::vector<std::string> kThreeBanners = {"TopLeft", "TopRight", "BottomLeft"};

  std::shared_ptr<testing_support::Events> events_;
};

TEST_F(LeavingToTheMenu, NextOnTheLastLevelGoesToTheMenuAndHidesTheThreeBanners) {
  start(9);
  show_banners();
  call_manager("setting1");
  call_manager("Next");
  EXPECT_EQ(engine_->time_scale(), 1.0);
  // Checked before the next frame: the banners are hidden within the call, while the menu scene
  // becomes active only in the frame after.
  EXPECT_EQ(hidden(), kThreeBanners);
  for (const char* view : {"bannerViewTopLeft", "bannerViewTopRight", "bannerViewBottomLeft"})
    EXPECT_FALSE(ads().banner(view).showing) << view;
  frame();
  EXPECT_EQ(engine_->active_scene().name(), "MainMenu");
  EXPECT_EQ(game::LevelSelection::levelno, 9) << "the index stays on the last level";
}

TEST_F(LeavingToTheMenu, HomeGoesToTheMenuAndHidesTheThreeBanners) {
  start(2);
  show_banners();
  call_manager("setting1");
  call_manager("Home");
  EXPECT_EQ(hidden(), kThreeBanners);
  // The settings panel had set the scale to 0, and unlike Next on the last level, Home does not
  // set it back to 1.
  EXPECT_EQ(engine_->time_scale(), 0.0) << "Home leaves the time scale alone";
  frame();
  EXPECT_EQ(engine_->active_scene().name(), "MainMenu");
  EXPECT_EQ(game::LevelSelection::levelno, 2);
}

// A level started directly has no ad service: the way home still works.
TEST_F(MissionScene, HomeWithoutTheAdServiceStillGoesToTheMenu) {
  start(2);
  // Makes sure that the case is the intended one: with no instance, Home has to skip the banners
  // and still load the menu.
  ASSERT_EQ(game::AdsManager::instance, nullptr);
  call_manager("Home");
  frame();
  EXPECT_EQ(engine_->active_scene().name(), "MainMenu");
}

}  // namespace
