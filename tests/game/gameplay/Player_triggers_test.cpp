// The bus's trigger table, row by row, and the hit counter.

#include <cmath>

#include "game/ads/AdsManager.h"
#include "tests/game/gameplay/mission_scene.h"

namespace {

using gameplay_testing::Changes;
using gameplay_testing::figures;
using gameplay_testing::MissionScene;
using gameplay_testing::operator+;

// Sentinel for the drag column: the rows expect 10, 20 or no change, so a negative value can't
// collide with a real expectation and the exact == in the test is reliable.
constexpr float kUntouched = -1.0f;

struct TriggerRow {
  const char* tag;
  Changes changes;  // every object switched, and nothing else
  float drag;       // the bus's drag afterwards (kUntouched: as it was)
  int coins;        // "TotalCash" afterwards, from 0
};

// GoogleTest prints the parameter of a failing row through this, so the message shows the tag
// instead of the struct's raw bytes.
std::ostream& operator<<(std::ostream& out, const TriggerRow& row) { return out << '"' << row.tag << '"'; }

// MissionScene already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TriggerTable : public MissionScene, public ::testing::WithParamInterface<TriggerRow> {};

// Level index 5 opens with only the start control and the driving camera, so
// the rows act on a quiet scene.
TEST_P(TriggerTable, RunsExactlyItsRow) {
  const TriggerRow& row = GetParam();
  start(5);
  // A drag no row sets, so "left alone" (still 0.5) can be told from "braked" (10 or 20).
  body().set_drag(0.5f);
  enter(row.tag);
  // changes() compares with the snapshot start() took, so it covers both the trigger call and this
  // frame. Delayed effects fall outside it: "com3" shows 0 coins here because its 500 arrive ten
  // seconds later.
  frame();
  // Set equality fails on an extra switch as well as on a missing one. Only an object's own switch
  // counts, so children hidden along with a parent are not listed.
  EXPECT_EQ(changes(), row.changes);
  EXPECT_FLOAT_EQ(body().drag(), row.drag == kUntouched ? 0.5f : row.drag);
  EXPECT_EQ(coins(), row.coins);
}

// No object switched. That does not mean no effect: "Barrier" has this value yet enables
// animators, which changes() can't see.
const Changes kNothing;

// figures() expands a sign, a list path and indices: '+', {8, 17} and "Mission/arrow/" give
// "+Mission/arrow/8" and "+Mission/arrow/17"; without a path the entries are under "Mission/Man/".
// The row's index is appended to its test name, as in "Barrier_0", which keeps names unique even
// if a tag is repeated.
INSTANTIATE_TEST_SUITE_P(
    Player, TriggerTable,
    ::testing::Values(
        TriggerRow{"Barrier", kNothing, kUntouched, 0},
        TriggerRow{"Pick", Changes{"xVolumes/Pick", "-Mission/glow/0", "-Mission/busdoor"}, 10.0f, 0},
        TriggerRow{"left", figures('+', {0, 4, 9, 10, 13, 15, 20, 25, 27, 30}, "Mission/arrow/"), kUntouched, 0},
        TriggerRow{"right", figures('+', {1, 5, 11, 21, 28}, "Mission/arrow/"), kUntouched, 0},
        TriggerRow{"toll", Changes{"+Mission/Panel/1"}, 10.0f, 0},
        TriggerRow{"toll1", Changes{"+Mission/Panel/3"}, 10.0f, 0},
        TriggerRow{"right1", figures('+', {2, 6, 12, 22, 29, 31}, "Mission/arrow/"), kUntouched, 0},
        TriggerRow{"left1", figures('+', {3, 7, 14, 16, 23, 32}, "Mission/arrow/"), kUntouched, 0},
        TriggerRow{"l2lf", figures('+', {8, 17, 24, 33}, "Mission/arrow/"), kUntouched, 0},
        TriggerRow{"destination1", figures('+', {19, 26, 34}, "Mission/arrow/") + Changes{"+Mission/destination"},
                   kUntouched, 0},
        TriggerRow{"pick1", Changes{"+Mission/picksound", "+Mission/arrow/18"}, kUntouched, 0},
        TriggerRow{"com", figures('+', {0, 1, 3, 6, 7, 8}, "Fireworks/"), 10.0f, 500},
        TriggerRow{"com2", Changes{"+Mission/Panel/0"}, 10.0f, 0},
        TriggerRow{"com3", Changes{"+Fireworks/3", "+Mission/caml4"}, 10.0f, 0},
        TriggerRow{"com4",
                   figures('+', {34, 35, 36, 37, 38, 39, 40, 55, 56, 57, 58, 59, 60}) +
                       figures('+', {4, 5, 9}, "Fireworks/") +
                       Changes{"-Mission/glowl5", "+Mission/caml5", "+Mission/caml10"},
                   10.0f, 500},
        TriggerRow{"bridge", Changes{"+Mission/Panel/2"}, 10.0f, 0}, TriggerRow{"showadnew", kNothing, 20.0f, 0},
        // Tags are compared exactly: these match no row.
        TriggerRow{"pick", kNothing, kUntouched, 0}, TriggerRow{"Left", kNothing, kUntouched, 0},
        TriggerRow{"COM", kNothing, kUntouched, 0}, TriggerRow{"Bridge", kNothing, kUntouched, 0},
        TriggerRow{"kerb", kNothing, kUntouched, 0}),
    [](const auto& info) { return std::string(info.param.tag) + "_" + std::to_string(info.index); });

TEST_F(MissionScene, BarrierVolumeEnablesTheThreeBarrierAnimations) {
  start(5);
  enter("Barrier");
  for (const char* barrier : {"Barriers", "baril5", "baril6"})
    EXPECT_TRUE(animator(std::string("Animators/") + barrier).enabled()) << barrier;
  // The bridge animator is the control: the volume must enable its three barriers and not every
  // animator.
  EXPECT_FALSE(animator("Animators/bridges").enabled());
}

TEST_F(MissionScene, PickStopWalksFourFiguresAndBoardsThemOverTenAndAHalfSeconds) {
  start(5);
  // Entering a second after the scene start keeps the two clocks apart: the steps below count from
  // the entry frame, not from the start.
  run_to(1.0);
  enter("Pick");
  const long long entered = engine_->time().frame;
  // Speeds in list order for figures 7 to 10, so figure 8 walks at 4.5.
  const float expected_speeds[] = {3.5f, 4.5f, 4.0f, 3.0f};
  for (int i = 0; i < 4; ++i) {
    const std::string figure = "Mission/Man/" + std::to_string(7 + i);
    EXPECT_TRUE(animator(figure).get_bool("Walk")) << figure;
    EXPECT_FLOAT_EQ(speed(figure), expected_speeds[i]) << figure;
  }
  // Reading the changes here also empties them; expect_steps demands that nothing is pending
  // before its first step.
  frame();
  EXPECT_EQ(changes(), (Changes{"xVolumes/Pick", "-Mission/glow/0", "-Mission/busdoor"}))
      << "the stop fires once: its volume is gone";
  // Boarding, one figure at a time; the bus waits braked until the last.
  expect_steps(entered, {
                            {7.0, figures('-', {8}) + figures('+', {11})},
                            {7.5, figures('-', {9}) + figures('+', {12})},
                            {9.0, figures('-', {7}) + figures('+', {13})},
                        });
  // Checked between the third and the last boarding, which is why the sequence is split into two
  // expect_steps calls. Both measure from `entered`, so 10.5 s is frame 630 after entry, not after
  // the previous step.
  EXPECT_FLOAT_EQ(body().drag(), 10.0f);
  expect_steps(entered,
               {{10.5, figures('-', {10}) + figures('+', {14}) + Changes{"+Mission/busdoor", "+Mission/INS/1"}}});
  EXPECT_FLOAT_EQ(body().drag(), 0.01f);
}

TEST_F(MissionScene, Com3WalksThreeFiguresOffAndCompletesTenSecondsLater) {
  start(3);
  enter("com3");
  const float expected_speeds[] = {3.5f, 4.0f, 3.0f};
  for (int i = 0; i < 3; ++i) {
    const std::string figure = "Mission/Man/" + std::to_string(31 + i);
    EXPECT_TRUE(animator(figure).get_bool("walka")) << figure;
    EXPECT_FLOAT_EQ(speed(figure), expected_speeds[i]) << figure;
  }
  // Ten seconds are 600 frames. The loop stops at 599, where nothing may be paid yet; the next
  // frame must pay and record the level.
  const long long entered = engine_->time().frame;
  while (engine_->time().frame - entered < MissionScene::frames(10.0) - 1) frame();
  EXPECT_EQ(coins(), 0);
  frame();
  EXPECT_EQ(coins(), 500);
  EXPECT_EQ(engine_->settings().get_int("level3"), 1);
}

TEST_F(MissionScene, RouteVolumeEnteredTwiceSwitchesTheSameMarkersOnAgain) {
  start(5);
  enter("left");
  // Taking the changes renews the snapshot, so the second reading shows only what the second entry
  // does. It is empty because the markers are already on; a toggle would show ten "-" entries.
  const Changes first = changes();
  enter("left");
  EXPECT_EQ(first.size(), 10u);
  EXPECT_TRUE(changes().empty());
}

TEST_F(MissionScene, ShowadnewReleasesTheBusTwoSecondsLaterWithoutAnAdService) {
  start(5);
  enter("showadnew");
  EXPECT_FLOAT_EQ(body().drag(), 20.0f);
  EXPECT_TRUE(player().is_invoking("showads"));
  // Two seconds are 120 frames: still braked after 119, released on the next.
  frame(MissionScene::frames(2.0) - 1);
  EXPECT_FLOAT_EQ(body().drag(), 20.0f);
  frame();
  EXPECT_FLOAT_EQ(body().drag(), 0.01f);
}

class ShowadnewWithAds : public MissionScene {
 protected:
  // load() reads the flag when it builds the engine, so it has to be set before start(); SetUp
  // runs ahead of the test body.
  void SetUp() override { with_ads_ = true; }
};

TEST_F(ShowadnewWithAds, AsksForAnInterstitialAndReleasesTheBus) {
  start(5);
  // Fetched after start(), which loads the ad service scene before the gameplay one.
  game::AdsManager& ads = *game::AdsManager::instance;
  enter("showadnew");
  frame(MissionScene::frames(2.0) - 1);
  EXPECT_FALSE(ads.is_invoking("loadAdMobInterstital0"));
  frame();
  // Nothing loaded yet: the request starts the interstitial loads.
  EXPECT_TRUE(ads.is_invoking("loadAdMobInterstital0"));
  // The release does not wait for an ad: the loads have only just been requested.
  EXPECT_FLOAT_EQ(body().drag(), 0.01f);
}

// --- Hit counter ------------------------------------------------------------

TEST_F(MissionScene, ThirdHitFailsTheLevel) {
  start(5);
  touch("Hazard");
  EXPECT_EQ(changes(), (Changes{"-HUD/Health1", "+HUD/Health2"}));
  EXPECT_EQ(player().chance, 1);
  touch("Hazard");
  EXPECT_EQ(changes(), (Changes{"-HUD/Health2", "+HUD/Health3"}));
  EXPECT_EQ(player().chance, 2);
  for (int v = 0; v < 6; ++v) EXPECT_FALSE(body(v).kinematic());
  // The third hit leaves the counter at 2 and fails the level instead: all six vehicles freeze at
  // once, and the fail panel replaces the loading panel two seconds later.
  touch("Hazard");
  EXPECT_EQ(player().chance, 2);
  EXPECT_EQ(changes(), (Changes{"+HUD/AdsLoading"}));
  for (int v = 0; v < 6; ++v) EXPECT_TRUE(body(v).kinematic()) << "vehicle " << v;
  frame(MissionScene::frames(2.0));
  EXPECT_EQ(changes(), (Changes{"-HUD/AdsLoading", "+HUD/FailPanel"}));
}

TEST_F(MissionScene, OnlyHealthTaggedContactsCount) {
  start(5);
  // touch() reports a contact, not a trigger entry, so even the "Pick" object must neither count
  // as a hit nor run its stop.
  touch("HazardCase");
  touch("kerb");
  touch("Pick");
  EXPECT_EQ(player().chance, 0);
  EXPECT_TRUE(changes().empty());
}

TEST_F(MissionScene, HitsCountWhileAPaymentPanelIsShown) {
  start(5);
  enter("toll");
  // Discards the panel the toll switched on, so the last check sees only the hearts.
  changes();
  touch("Hazard");
  EXPECT_EQ(player().chance, 1);
  EXPECT_EQ(changes(), (Changes{"-HUD/Health1", "+HUD/Health2"}));
}

// --- Through the physics world ------------------------------------------------

// The bus driven through the stop's volume, and back through the place where
// it stood: the stop fires once.
TEST_F(MissionScene, BusDrivingThroughThePickStopFiresItOnce) {
  start(5);
  body().move_to({290.0f, 0.0f}, 0.0f);
  body().set_velocity({20.0f, 0.0f});
  frame(60);
  EXPECT_FLOAT_EQ(body().drag(), 10.0f);
  EXPECT_TRUE(animator("Mission/Man/7").get_bool("Walk"));
  EXPECT_EQ(engine_->find("Volumes/Pick"), nullptr);
  // With the drag cleared, a second firing would show as 10. The second pass ends about two
  // seconds after the start, well before the boarding chain's own release at 10.5 s could alter
  // the drag.
  body().set_drag(0.0f);
  body().move_to({290.0f, 0.0f}, 0.0f);
  body().set_velocity({20.0f, 0.0f});
  frame(60);
  EXPECT_FLOAT_EQ(body().drag(), 0.0f);
}

TEST_F(MissionScene, BusDrivingIntoAHazardCountsAHit) {
  start(5);
  body().move_to({290.0f, 50.0f}, 0.0f);
  body().set_velocity({20.0f, 0.0f});
  // One second at 20 m/s. The counter must be exactly 1, so one collision may not count again on
  // later frames.
  frame(60);
  EXPECT_EQ(player().chance, 1);
  EXPECT_TRUE(active("HUD/Health2"));
}

}  // namespace
