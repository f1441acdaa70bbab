// Level selection on its real scene: which buttons the stored levels open,
// choosing a level, and the way to the gameplay scene.

#include "game/frontend/LevelSelection.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/ui/slider.h"
#include "tests/game/frontend/front_end_screen.h"

namespace {

using frontend_testing::Screen;

// The scene's buttons run from Level1 to Level10, indexes 0 to 9. The unlock loops start at 1
// because index 0 is open without any stored level.
constexpr int kLevels = 10;

// The button that starts the level with this index ("Level1" starts index 0).
std::string level_button(int index) { return "Canvas/Levels/Level" + std::to_string(index + 1); }

class LevelSelectionScreen : public ::testing::Test {
 protected:
  // Two separate signs of one state: whether the button takes a press, and whether its Lock child
  // is shown. The tests read both, since one could change without the other.
  bool usable(const std::string& path) { return screen_.button(path).usable(); }
  bool locked_look(int index) { return screen_.shown(level_button(index) + "/Lock"); }

  Screen screen_;
};

TEST_F(LevelSelectionScreen, AFreshInstallOpensOnlyTheFirstLevelAndNoPlay) {
  screen_.open("LevelSelection");
  EXPECT_TRUE(usable(level_button(0)));
  for (int index = 1; index < kLevels; ++index) {
    EXPECT_FALSE(usable(level_button(index))) << index;
    EXPECT_TRUE(locked_look(index)) << index;
  }
  EXPECT_FALSE(usable("Canvas/Play"));
  EXPECT_EQ(screen_.engine->time_scale(), 1.0);
  EXPECT_TRUE(screen_.engine->device().keep_screen_awake());
}

// "level" + n = 1 (level n completed) opens the button that starts level n + 1;
// any other stored value leaves it locked.
TEST_F(LevelSelectionScreen, EachCompletedLevelOpensTheNextLevelsButton) {
  // Key n decides the button at index n + 1. So 0, 3 and 8 open indexes 1, 4 and 9; the values 2,
  // 0 and -1 under 4, 5 and 6 leave 5, 6 and 7 locked; and 2, 3 and 8 stay locked because 1, 2 and
  // 7 have no key.
  const std::map<int, int> stored = {{0, 1}, {3, 1}, {4, 2}, {5, 0}, {6, -1}, {8, 1}};
  for (const auto& [n, value] : stored) screen_.settings().set_int("level" + std::to_string(n), value);
  screen_.open("LevelSelection");
  for (int index = 1; index < kLevels; ++index) {
    const auto found = stored.find(index - 1);
    const bool open = found != stored.end() && found->second == 1;
    EXPECT_EQ(usable(level_button(index)), open) << index;
    EXPECT_EQ(locked_look(index), !open) << index;
  }
  // Each open button chooses its own level.
  for (int index : {0, 1, 4, 9}) {
    // Index 0 is among them though no key opens it; the others are the three opened by a stored 1.
    ASSERT_TRUE(screen_.press(level_button(index)));
    EXPECT_EQ(game::LevelSelection::levelno, index);
  }
  EXPECT_TRUE(screen_.events_of("setting").empty()) << "the screen writes no key";
}

TEST_F(LevelSelectionScreen, TheUnlockPassNeverLocksAButtonTheSceneOpens) {
  // Gives level0 = 1, level1 = 0 and level2 = 0, one key for each button of the fixture.
  for (int n = 0; n < 3; ++n) screen_.settings().set_int("level" + std::to_string(n), n == 0 ? 1 : 0);
  screen_.open_fixture("level_buttons");
  EXPECT_TRUE(usable("Canvas/Locked0"));
  EXPECT_FALSE(screen_.shown("Canvas/Locked0/Lock"));
  EXPECT_TRUE(usable("Canvas/Open1")) << "level1 = 0 leaves it as the scene has it";
  // This button is usable and still shows its lock. A stored 0 touches neither sign, so the odd
  // mix has to survive the pass.
  EXPECT_TRUE(screen_.shown("Canvas/Open1/Lock"));
  EXPECT_FALSE(usable("Canvas/Locked2"));
  EXPECT_TRUE(screen_.shown("Canvas/Locked2/Lock"));
}

TEST_F(LevelSelectionScreen, ChoosingALevelWithoutPlayingKeepsItAndMarksOnlyThatButton) {
  // levelno is static and outlives the screen. A value of 6 can be told from a reset to 0 and from
  // both choices made below.
  game::LevelSelection::levelno = 6;  // the last level played this run
  screen_.settings().set_int("level0", 1);
  screen_.open("LevelSelection");
  EXPECT_EQ(game::LevelSelection::levelno, 6) << "opening the screen does not reset the level";

  ASSERT_TRUE(screen_.press(level_button(1)));
  EXPECT_EQ(game::LevelSelection::levelno, 1);
  EXPECT_TRUE(usable("Canvas/Play"));
  EXPECT_TRUE(screen_.button(level_button(1)).selected());
  ASSERT_TRUE(screen_.press(level_button(0)));
  EXPECT_EQ(game::LevelSelection::levelno, 0);
  EXPECT_TRUE(usable("Canvas/Play")) << "a choice never makes play unusable again";
  EXPECT_TRUE(screen_.button(level_button(0)).selected());
  EXPECT_FALSE(screen_.button(level_button(1)).selected());

  ASSERT_TRUE(screen_.press("Canvas/Back"));
  screen_.frame();
  EXPECT_EQ(screen_.loads_of("Garage").size(), 1u);
  EXPECT_TRUE(screen_.loads_of("GameManager").empty());
  EXPECT_EQ(game::LevelSelection::levelno, 0);
}

TEST_F(LevelSelectionScreen, PlayShowsTheAdOverlayForTwoSecondsThenTheLoadingBarFillingOverThree) {
  screen_.open("LevelSelection");
  ASSERT_TRUE(screen_.press(level_button(0)));
  // Waits are counted in frames from the press, 60 to the second. Frame 119 is the last with the
  // ad overlay, and frame 120, at 2 s, swaps it for the loading bar.
  const long long pressed = screen_.now();
  ASSERT_TRUE(screen_.press("Canvas/Play"));
  EXPECT_TRUE(screen_.shown("Canvas/AdsLoading"));
  EXPECT_FALSE(screen_.shown("Canvas/Loading"));
  while (screen_.now() < pressed + 119) screen_.frame();
  EXPECT_TRUE(screen_.shown("Canvas/AdsLoading"));
  screen_.frame();
  EXPECT_FALSE(screen_.shown("Canvas/AdsLoading"));
  EXPECT_TRUE(screen_.shown("Canvas/Loading"));
  // Half of the bar's three seconds gives 0.5. The tolerance of 0.02 is 0.06 s of filling, between
  // three and four frames.
  screen_.run_for(1.5);
  EXPECT_NEAR(screen_.component<engine::Slider>("Canvas/Loading/Bar").value(), 0.5f, 0.02f);
}

TEST_F(LevelSelectionScreen, PlayPressedTwiceLoadsTheGameplaySceneOnceFiveSecondsAfterTheFirstPress) {
  screen_.open("LevelSelection");
  ASSERT_TRUE(screen_.press(level_button(0)));
  // 300 frames: two seconds of ad overlay and three of loading bar. They count from the first
  // press, so a second press must neither restart the wait nor add a load.
  frontend_testing::expect_one_hand_over(screen_, "Canvas/Play", "GameManager", 5 * 60);
}

}  // namespace
