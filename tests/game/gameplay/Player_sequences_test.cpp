// The timed sequences of the levels, to the frame (60 frames a second).

#include "tests/game/gameplay/mission_scene.h"

namespace {

using gameplay_testing::Changes;
using gameplay_testing::figures;
using gameplay_testing::MissionScene;
using gameplay_testing::operator+;

// One expected switch of one object. The object must be in the opposite state one frame before its
// time, so a cue for something that was shown all along fails.
struct Cue {
  int level;
  const char* object;
  double at;  // seconds of game time after the scene start
  bool shown;
};

// GoogleTest prints a parameter through this operator, so a failing case names its level, object
// and time instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Cue& c) {
  return out << "level index " << c.level << ": " << c.object << " at " << c.at << " s";
}

class OpeningTimes : public MissionScene, public ::testing::WithParamInterface<Cue> {};

TEST_P(OpeningTimes, CueComesExactlyOnItsFrame) {
  const Cue& cue = GetParam();
  start(cue.level);
  // One frame is 1/60 s. The cue at 10.3 s falls on frame 618, so the first look is at frame 617.
  run_to(cue.at - 1.0 / 60);
  EXPECT_NE(active(cue.object), cue.shown) << "one frame early";
  run_to(cue.at);
  EXPECT_EQ(active(cue.object), cue.shown);
}

INSTANTIATE_TEST_SUITE_P(Player, OpeningTimes,
                         ::testing::Values(Cue{0, "Mission/INS/0", 5.0, true},
                                           Cue{1, "Mission/startbutton", 32.0, true},
                                           Cue{1, "Mission/INS/2", 32.0, true},
                                           Cue{2, "Mission/startbutton", 7.0, true},
                                           Cue{2, "Mission/skip", 11.0, false},
                                           Cue{6, "Mission/startbutton", 4.5, true}, Cue{6, "Mission/INS/4", 4.5, true},
                                           Cue{7, "Mission/INS/5", 10.3, true}, Cue{8, "Mission/INS/6", 7.0, true}));

TEST_F(MissionScene, FirstLevelOpeningCutRunsTwentyAndAHalfSecondsFromIns1ok) {
  start(0);
  run_to(6.0);
  call_player("INS1OK");
  changes();
  // The steps below are timed from this press, not from the scene start: pressed at 6 s, the last
  // one, at 20.5 s, comes 26.5 s into the scene.
  const long long pressed = engine_->time().frame;
  expect_steps(pressed,
               {
                   {5.0, Changes{"-Mission/CAM", "+Mission/cubecam"}},
                   {8.0, Changes{}},  // delay2 enables the cube camera's animation
                   {10.5, figures('-', {5, 3, 2}) + figures('+', {15, 30, 6})},
                   {12.0, figures('-', {4})},
                   {15.5, Changes{"-Mission/ticket/0", "+Mission/ticket/1", "-Mission/cubecam", "+Mission/zoomoutcam"}},
                   {20.5, figures('-', {0, 1}) + Changes{"-Mission/zoomoutcam", "+Mission/startbutton", "-Mission/skip",
                                                         "-Mission/cana", "+Mission/rccam"}},
               });
  // Enabling an animator switches no object on or off, so the step at 8 s lists nothing and its
  // effect is checked here.
  EXPECT_TRUE(animator("Animators/cubecamera").enabled());
}

TEST_F(MissionScene, SecondLevelOpeningRunsThirtyTwoSeconds) {
  start(1);
  changes();
  // Here the times count from the scene start, because this opening waits for no press.
  expect_steps(
      started_frame_,
      {
          {7.0, Changes{"-Mission/busfdoor"}},
          {10.0, Changes{}},
          {12.0, figures('-', {16, 17, 18, 19}) + figures('+', {20, 21, 22, 23}) + Changes{"+Mission/busfdoor"}},
          {32.0,
           Changes{"-Mission/Camlevel2", "+Mission/rccam", "+Mission/INS/2", "-Mission/skip", "+Mission/startbutton"}},
      });
  const float expected_speeds[] = {2, 1, 1.5f, 1};
  // Figures 16 to 19 were switched off at 12 s; their animators must still hold the values they
  // were set walking with.
  for (int i = 0; i < 4; ++i) {
    const std::string figure = "Mission/Man/" + std::to_string(16 + i);
    EXPECT_TRUE(animator(figure).get_bool("walak")) << figure;
    EXPECT_FLOAT_EQ(speed(figure), expected_speeds[i]) << figure;
  }
  EXPECT_TRUE(animator("Mission/Camlevel2").get_bool("view"));
}

TEST_F(MissionScene, ShortOpeningsSwitchTheirFiguresInOrder) {
  const struct {
    int level;
    std::vector<gameplay_testing::Step> steps;
  } openings[] = {
      {2,
       {{7.0, figures('-', {26}) + Changes{"+Mission/startbutton"}},
        {10.0, figures('-', {24})},
        {11.0, figures('-', {25}) + figures('+', {27, 28, 29}) + Changes{"-Mission/skip"}}}},
      {6,
       {{3.0, figures('-', {42})},
        {4.5, figures('-', {41}) + figures('+', {43, 44}) + Changes{"+Mission/startbutton", "+Mission/INS/4"}}}},
      {7,
       {{4.9, figures('-', {47})},
        {6.4, figures('-', {46})},
        {10.3, figures('-', {45}) + figures('+', {48, 49, 50}) + Changes{"+Mission/INS/5"}}}},
      {8, {{7.0, figures('-', {51, 52}) + figures('+', {53, 54}) + Changes{"+Mission/INS/6"}}}},
  };
  // Each opening gets a scene start of its own, and started_frame_ is read after it, so the times
  // of one level do not run on into the next.
  for (const auto& opening : openings) {
    SCOPED_TRACE("level index " + std::to_string(opening.level));
    start(opening.level);
    expect_steps(started_frame_, opening.steps);
  }
}

// With the settings panel open the clock stands still, and every sequence
// with it: the opening, the boarding, the closing and the level flow
// controller's celebration. They resume where they stopped.
TEST_F(MissionScene, TimeScaleZeroHoldsEverySequence) {
  // Three sequences are under way when the clock stops at 3 s: the boarding and com3, both entered
  // at 1 s, and the start effect, begun at 2.5 s. The opening runs behind them.
  start(1);
  run_to(1.0);
  enter("Pick");
  enter("com3");
  run_to(2.5);
  call_player("startb");
  run_to(3.0);
  call_manager("setting1");
  // Reads the changes so far and drops them, so the comparison after the wait holds only what
  // happened while the clock stood.
  changes();
  const long long held_from = engine_->time().frame;
  // Two minutes outlast every delay checked below, the longest ending at 37 s, so a sequence that
  // counted real time would show up here.
  frame(MissionScene::frames(120.0));
  EXPECT_EQ(changes(), Changes{});
  EXPECT_EQ(coins(), 0);
  EXPECT_FLOAT_EQ(body().drag(), 10.0f);
  call_manager("settingback");
  EXPECT_FALSE(active("HUD/Setting"));
  // The frame counter goes on while the clock stands still. The difference is measured, so it also
  // takes in any frame the two calls around the wait may have run.
  const long long held = engine_->time().frame - held_from;

  // Runs to a moment of game time by adding the held frames: 3.5 s is frame 210 of the game clock,
  // and so frame 210 + held of the scene.
  auto at = [&](double game_seconds) {
    while (since_start() < MissionScene::frames(game_seconds) + held) frame();
  };
  // The effect began at 2.5 s and had used half of its second when the clock stopped; the other
  // half must still be left, which ends it at 3.5 s.
  at(3.5 - 1.0 / 60);
  EXPECT_TRUE(active("Mission/star"));
  at(3.5);
  EXPECT_FALSE(active("Mission/star")) << "the start effect lasts 1 s of game time";
  at(11.0 - 1.0 / 60);
  EXPECT_EQ(coins(), 0);
  at(11.0);
  EXPECT_EQ(coins(), 500) << "com3 completes 10 s of game time after it was entered";
  at(11.5);
  EXPECT_FLOAT_EQ(body().drag(), 0.01f) << "boarding releases the bus 10.5 s after the stop";
  at(32.0 - 1.0 / 60);
  EXPECT_FALSE(active("Mission/startbutton"));
  at(32.0);
  EXPECT_TRUE(active("Mission/startbutton"));
  // The level completed at 11 s, and 11 + 26 is the 37 s waited for here.
  at(16.0 + 21.0);
  EXPECT_TRUE(active("HUD/CompletePanel")) << "26 s after complete";
}

}  // namespace
