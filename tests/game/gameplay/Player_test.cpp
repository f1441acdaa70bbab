// What the mission script does when a level starts, and the controls of its
// panels: the first instruction, skip, start, the four payments and passing
// them without paying.

#include "tests/game/gameplay/mission_scene.h"

namespace {

using gameplay_testing::Changes;
using gameplay_testing::figures;
using gameplay_testing::MissionScene;
using gameplay_testing::operator+;

// The row holds only what is particular to the level. The bus and the level's root are added in
// the test.
struct OpeningRow {
  int level;
  Changes shown;
};

std::ostream& operator<<(std::ostream& out, const OpeningRow& row) { return out << "level index " << row.level; }

class OpeningRows : public MissionScene, public ::testing::WithParamInterface<OpeningRow> {};

TEST_P(OpeningRows, SceneStartShowsTheRowOfTheLevel) {
  const OpeningRow& row = GetParam();
  load(row.level);
  // Half speed is set beforehand so that the 1.0 checked below proves the start resets the clock.
  engine_->set_time_scale(0.5);
  frame();
  Changes expected = row.shown + Changes{"+Vehicles/V0"};
  if (row.level >= 0 && row.level <= 9) expected.insert("+Levels/" + std::to_string(row.level));
  EXPECT_EQ(changes(), expected);
  EXPECT_EQ(player().chance, 0);
  EXPECT_EQ(engine_->time_scale(), 1.0);
}

// The rows of level indexes 1 to 4 show these figures from the start.
const Changes kBoarded = figures('+', {11, 12, 13, 14});
// The opening of level index 1 brings these four on at 12 s; the rows of indexes 2 to 4 have them
// from the start, as passengers of an earlier level.
const Changes kBoardedLevel2 = figures('+', {20, 21, 22, 23});
// Likewise the figures that the opening of index 2 brings on at 11 s, shown from the start in the
// rows of 3 and 4.
const Changes kBoardedLevel3 = figures('+', {27, 28, 29});
// In the rows from index 2 on. Indexes 0 and 1 start without this camera and get it from the last
// step of their openings.
const Changes kRccam{"+Mission/rccam"};

INSTANTIATE_TEST_SUITE_P(
    Player, OpeningRows,
    ::testing::Values(OpeningRow{0, Changes{"+Mission/skip"}},
                      OpeningRow{1, kBoarded + Changes{"+Mission/skip", "+Mission/Camlevel2"}},
                      OpeningRow{2, kBoarded + kBoardedLevel2 + kRccam + Changes{"+Mission/skip"}},
                      OpeningRow{3, kBoarded + kBoardedLevel2 + kBoardedLevel3 + kRccam +
                                        Changes{"+Mission/INS/3", "+Mission/startbutton"}},
                      OpeningRow{4, kBoarded + kBoardedLevel2 + kBoardedLevel3 + kRccam + Changes{"+Mission/UI"}},
                      OpeningRow{5, kRccam + Changes{"+Mission/startbutton"}}, OpeningRow{6, kRccam},
                      OpeningRow{7, kRccam + figures('+', {43, 44})},
                      OpeningRow{8, kRccam + figures('+', {48, 49, 50, 43, 44})},
                      OpeningRow{9, kRccam + figures('+', {48, 49, 50, 43, 44, 53, 54}) + Changes{"+Mission/INS/7"}}));

// An index outside 0-9 opens nothing. The level flow controller stops at the
// missing level root before it switches the bus on, so the bus is switched on
// here.
TEST_F(MissionScene, LevelIndexOutsideTheTableShowsNothing) {
  // The nearest values outside the range, one at each end.
  for (int level : {10, -1}) {
    load(level);
    frame();
    // The chance count and the time scale are put out of order before the bus comes on, so the
    // checks below show that the script resets both even when it has no level to open.
    player().chance = 2;
    engine_->set_time_scale(0.5);
    object("Vehicles/V0").set_active(true);
    frame();
    EXPECT_EQ(changes(), (Changes{"+Vehicles/V0"})) << level;
    EXPECT_EQ(player().chance, 0) << level;
    EXPECT_EQ(engine_->time_scale(), 1.0) << level;
  }
}

TEST_F(MissionScene, Ins1okClosesTheInstructionAndSetsTheFiveFiguresWalking) {
  start(0);
  run_to(5.0);
  ASSERT_TRUE(active("Mission/INS/0"));
  call_player("INS1OK");
  EXPECT_FALSE(active("Mission/INS/0"));
  EXPECT_TRUE(animator("Animators/WADoor").enabled());
  EXPECT_TRUE(animator("Mission/CAM").get_bool("move"));
  // In the order of the figures, 0 to 4. The timed opening takes the quick ones off first: 2 and 3
  // (speeds 6 and 5) at 10.5 s after the press, 4 (speed 3) at 12 s, 0 and 1 at 20.5 s.
  const float expected_speeds[] = {1, 2, 6, 5, 3};
  for (int i = 0; i < 5; ++i) {
    const std::string figure = "Mission/Man/" + std::to_string(i);
    EXPECT_TRUE(animator(figure).get_bool("Walk")) << figure;
    EXPECT_FLOAT_EQ(speed(figure), expected_speeds[i]) << figure;
  }
}

TEST_F(MissionScene, SkipsShowsTheDrivingCameraAndStartControlAndLeavesTheOpeningRunning) {
  start(2);
  // One second in, before the first step of this opening at 7 s, so everything that changes next
  // is the work of skips.
  run_to(1.0);
  changes();
  call_player("skips");
  // This is the sum of what the opening would do at 7, 10 and 11 s (figures 24 to 26 off, 27 to 29
  // on, START in place of SKIP), plus the three animation objects switched off.
  const Changes shown_at_once = figures('-', {24, 25, 26}) + figures('+', {27, 28, 29}) +
                                Changes{"-Mission/animations", "-Mission/animation1", "-Mission/animation2",
                                        "-Mission/skip", "+Mission/startbutton"};
  EXPECT_EQ(changes(), shown_at_once);
  // rccam was already shown by the row of this level; the opening goes on
  // behind, but shows START no more.
  EXPECT_TRUE(active("Mission/rccam"));
  call_player("startb");
  object("Mission/startbutton").set_active(false);  // as its button hides it
  // Past 7 s, where an opening left to itself shows START, and past its last step at 11 s: a START
  // shown again would be seen here.
  run_to(12.0);
  EXPECT_FALSE(active("Mission/startbutton"));
  EXPECT_FALSE(active("Mission/skip"));
}

// After SKIP, or once the opening has ended by itself, START and the welcome
// panel show once and never again in that drive.
struct SkipCase {
  int level;
  double skip_at;     // seconds; < 0: no SKIP, the opening runs to its end
  const char* panel;  // the welcome panel shown with START, or nullptr
  double run_to;      // past the opening's own end
};

TEST_F(MissionScene, AfterSkipOrTheOpeningsEndStartAndTheWelcomeShowOnce) {
  // Level index 0 is skipped once before its first instruction comes at 5 s and once while that is
  // up. Indexes 1 and 2 are each run with a skip and without one.
  const SkipCase cases[] = {
      {0, 1.0, nullptr, 60.0},        {0, 6.0, nullptr, 60.0}, {1, 3.0, "Mission/INS/2", 60.0},
      {1, -1, "Mission/INS/2", 60.0}, {2, 3.0, nullptr, 20.0}, {2, -1, nullptr, 20.0},
  };
  for (const SkipCase& c : cases) {
    SCOPED_TRACE("level index " + std::to_string(c.level) + ", skip at " + std::to_string(c.skip_at));
    start(c.level);
    if (c.skip_at >= 0) {
      run_to(c.skip_at);
      call_player("skips");
      EXPECT_FALSE(active("Mission/INS/0")) << "the first level's welcome opens the opening itself";
    } else {
      // Without a skip the opening itself must bring START: at 32 s for index 1, at 7 s for index
      // 2.
      run_to(c.run_to);
    }
    ASSERT_TRUE(active("Mission/startbutton"));
    if (c.panel != nullptr) {
      ASSERT_TRUE(active(c.panel));
      // Closed by hand, so that a second showing would be found by the checks at the end.
      object(c.panel).set_active(false);  // its OK
    }
    // START pressed: the drive begins and nothing of the opening comes back.
    call_player("startb");
    object("Mission/startbutton").set_active(false);
    // Runs well past every step of the opening, which goes on behind the drive after a skip: with
    // index 1 skipped at 3 s, its step at 32 s still comes due.
    run_to(c.run_to + 40.0);
    EXPECT_FALSE(active("Mission/startbutton"));
    for (int i : {0, 2}) EXPECT_FALSE(active("Mission/INS/" + std::to_string(i)));
    EXPECT_FALSE(active("Mission/skip"));
  }
}

TEST_F(MissionScene, StartbShowsTheDrivingControlsAndTheStartEffectForOneSecond) {
  start(5);
  call_player("startb");
  EXPECT_EQ(changes(), (Changes{"+Mission/star", "+Mission/UI"}));
  // The effect lasts 60 frames: still on after 59, gone on the next.
  frame(59);
  EXPECT_TRUE(active("Mission/star"));
  frame();
  EXPECT_EQ(changes(), (Changes{"-Mission/star"}));
}

// --- Payments ---------------------------------------------------------------

struct Payment {
  // Entering the volume shows the panel and brakes the bus; the operation is then called by name,
  // in place of a press on the panel's button.
  const char* volume;
  const char* operation;
  const char* panel;
};

std::ostream& operator<<(std::ostream& out, const Payment& p) { return out << p.operation; }

class Payments : public MissionScene, public ::testing::WithParamInterface<Payment> {};

TEST_P(Payments, BalanceBelowTwoHundredIsRefused) {
  // One coin below the price, and in a level without timed changes of its own, so the empty list
  // at the end can be exact.
  start(5, 199);
  enter(GetParam().volume);
  changes();
  call_player(GetParam().operation);
  EXPECT_EQ(coins(), 199);
  // The short-of-coins panel is all that changes: the script leaves the payment panel up and the
  // bus braked.
  EXPECT_EQ(changes(), (Changes{"+Mission/Panel/4"}));
  EXPECT_TRUE(active(GetParam().panel));
  EXPECT_FLOAT_EQ(body().drag(), 10.0f);
  // Longer than the 5 s after a fuel payment and the 10 s after a bridge payment, so a delayed
  // effect started in spite of the refusal would come out.
  frame(MissionScene::frames(15.0));
  EXPECT_EQ(coins(), 199);
  EXPECT_TRUE(changes().empty());
}

TEST_P(Payments, BalanceOfTwoHundredPaysAndLeavesZero) {
  // Exactly the price: equality must pass, and 200 - 200 leaves 0, not a refusal.
  start(5, 200);
  enter(GetParam().volume);
  call_player(GetParam().operation);
  EXPECT_EQ(coins(), 0);
  EXPECT_FALSE(active(GetParam().panel));
  EXPECT_FALSE(active("Mission/Panel/4"));
}

// All four run in level index 5, so a payment must work by its volume and operation alone,
// whatever level is being played.
INSTANTIATE_TEST_SUITE_P(Player, Payments,
                         ::testing::Values(Payment{"com2", "paymoney", "Mission/Panel/0"},
                                           Payment{"toll", "coml5", "Mission/Panel/1"},
                                           Payment{"bridge", "coml8", "Mission/Panel/2"},
                                           Payment{"toll1", "coml10", "Mission/Panel/3"}));

TEST_F(MissionScene, FuelPaymentKeepsTheBusBrakedAndCompletesFiveSecondsLater) {
  start(2, 1000);
  enter("com2");
  call_player("paymoney");
  EXPECT_EQ(coins(), 800);
  EXPECT_TRUE(active("Mission/feul"));
  EXPECT_FLOAT_EQ(body().drag(), 10.0f);
  EXPECT_EQ(manager().cash->text(), "1000") << "the coin display is not refreshed";
  // Frame 299 after the payment still shows 800. The 300th completes the level and adds its 500,
  // which makes 1300.
  frame(MissionScene::frames(5.0) - 1);
  EXPECT_EQ(coins(), 800);
  frame();
  EXPECT_EQ(coins(), 1300);
  // The key carries the index the level was started with, counted from 0.
  EXPECT_EQ(engine_->settings().get_int("level2"), 1);
}

TEST_F(MissionScene, TollPaymentsReleaseTheBusAndRefreshTheCoins) {
  start(4, 600);
  enter("toll");
  call_player("coml5");
  EXPECT_FLOAT_EQ(body().drag(), 0.01f);
  EXPECT_EQ(manager().cash->text(), "400");
  // Entered in the same drive, so the second 200 comes off the 400 left by the first.
  enter("toll1");
  call_player("coml10");
  EXPECT_FLOAT_EQ(body().drag(), 0.01f);
  // Each payment moves its own prop: this one enables tool and must leave the bridge alone.
  EXPECT_TRUE(animator("Animators/tool").enabled());
  EXPECT_FALSE(animator("Animators/bridges").enabled());
  EXPECT_EQ(manager().cash->text(), "200");
}

TEST_F(MissionScene, BridgePaymentOpensTheBridgeAndTakesTheDragToZeroTenSecondsLater) {
  // The payment must follow the start closely. This level's opening has a step at 10.3 s; a
  // payment made 0.3 s in would end its ten seconds on that frame, and the exact comparison below
  // would pick up the figures too.
  start(7, 450);
  enter("bridge");
  changes();
  call_player("coml8");
  EXPECT_EQ(changes(), (Changes{"-Mission/Panel/2", "+Mission/caml8"}));
  EXPECT_FLOAT_EQ(body().drag(), 0.01f);
  EXPECT_TRUE(animator("Animators/bridges").enabled());
  EXPECT_TRUE(animator("Animators/cargoship").enabled());
  EXPECT_FALSE(animator("Animators/tool").enabled());
  EXPECT_EQ(manager().cash->text(), "250");
  frame(MissionScene::frames(10.0) - 1);
  EXPECT_FLOAT_EQ(body().drag(), 0.01f);
  // Figures come and go in these ten seconds, so only caml8 is looked for. Reading the list also
  // empties it, which leaves the next comparison with the changes of a single frame.
  Changes opening = changes();  // the level's own opening runs meanwhile
  EXPECT_EQ(opening.count("-Mission/caml8"), 0u);
  frame();
  EXPECT_EQ(changes(), (Changes{"-Mission/caml8", "-Mission/bridges1", "+Mission/bridges2"}));
  EXPECT_FLOAT_EQ(body().drag(), 0.0f);
}

TEST_F(MissionScene, ContinuePassesAnyOfTheThreeWithoutPayingAndDoesAllTheirEffects) {
  start(5);
  // Stored after the start, so the 150 checked on the display below shows that it was refreshed
  // since.
  engine_->settings().set_int("TotalCash", 150);
  enter("toll");
  enter("bridge");
  enter("toll1");
  call_player("paymoney");  // short of coins at the fuel point: panel 4
  // Stops the clock, so the time scale of 1.0 checked after Continue is that call's doing.
  call_manager("setting1");
  changes();
  call_player("Continue");
  EXPECT_EQ(coins(), 150);
  EXPECT_EQ(manager().cash->text(), "150") << "refreshed from the unchanged balance";
  EXPECT_EQ(engine_->time_scale(), 1.0);
  EXPECT_FLOAT_EQ(body().drag(), 0.01f);
  EXPECT_EQ(changes(), (Changes{"-Mission/Panel/1", "-Mission/Panel/2", "-Mission/Panel/3", "+Mission/caml8"}));
  EXPECT_TRUE(active("Mission/Panel/4")) << "the short-of-coins panel is the scene's to close";
  for (const char* prop : {"bridges", "cargoship", "tool"})
    EXPECT_TRUE(animator(std::string("Animators/") + prop).enabled()) << prop;
  // The bridge's second stage follows ten seconds after Continue just as it does after a payment,
  // and takes the drag from 0.01 to 0.
  frame(MissionScene::frames(10.0));
  EXPECT_FLOAT_EQ(body().drag(), 0.0f);
  EXPECT_TRUE(active("Mission/bridges2"));
}

TEST_F(MissionScene, ContinueWithNoPanelShownStillReleasesTheBusAndOpensTheBridge) {
  start(5);
  // No volume was entered, so the brake is put on by hand; otherwise the 0.01 below might not show
  // a release.
  body().set_drag(10.0f);
  call_player("Continue");
  EXPECT_FLOAT_EQ(body().drag(), 0.01f);
  EXPECT_TRUE(active("Mission/caml8"));
  frame(MissionScene::frames(10.0));
  EXPECT_FLOAT_EQ(body().drag(), 0.0f);
}

TEST_F(MissionScene, Continuel3PassesTheFuelPointAndCompletesFiveSecondsLater) {
  start(2, 120);
  enter("com2");
  changes();
  call_player("Continuel3");
  EXPECT_EQ(changes(), (Changes{"+Mission/feul", "-Mission/Panel/0"}));
  EXPECT_EQ(coins(), 120);
  // Passing the fuel point does not release the bus: it stays braked while the refuelling runs, as
  // it does after paying.
  EXPECT_FLOAT_EQ(body().drag(), 10.0f);
  frame(MissionScene::frames(5.0) - 1);
  EXPECT_EQ(coins(), 120);
  frame();
  // Nothing was taken for the fuel: 120 plus the level's 500.
  EXPECT_EQ(coins(), 620);
}

}  // namespace
