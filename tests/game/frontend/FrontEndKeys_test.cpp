// Keys on the front-end screens reach the same operations as presses:
// Escape goes back (or asks before quitting), Return presses the main button.

#include <gtest/gtest.h>

#include <string>

#include "engine/input/input.h"
#include "engine/ui/keyboard_focus.h"
#include "tests/game/frontend/front_end_screen.h"

namespace {

using frontend_testing::Screen;

// Presses keys on the front-end scenes and checks which button operation they reach. The table
// test opens a scene, holds a key for one frame, releases it and expects exactly one click event
// with the operation of the case. The last test covers the main menu's exit panel, where two
// different keys must have the same effect. Keyboard focus is requested on the engine before a
// scene opens in both.
struct KeyCase {
  const char* scene;
  const char* key;
  const char* operation;  // the operation the key's press calls
};

class FrontEndKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(FrontEndKey, PressesTheButtonThatNamesIt) {
  Screen screen;
  engine::KeyboardFocus::of(*screen.engine);
  screen.open(GetParam().scene);
  if (std::string(GetParam().scene) == "LevelSelection") {
    ASSERT_TRUE(screen.press("Canvas/Levels/Level1"));  // play is usable once a level is chosen
  }
  // Choosing a level above is a press as well, so the record is emptied to leave just the key's
  // own click to count.
  screen.events.clear();
  engine::Input::of(*screen.engine).set_key(GetParam().key, true);
  screen.frame();
  engine::Input::of(*screen.engine).set_key(GetParam().key, false);
  screen.frame();
  const auto clicks = screen.events_of("click");
  // One click over both frames: neither holding the key nor letting it go may press the button
  // again.
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0]["operation"], GetParam().operation);
}

INSTANTIATE_TEST_SUITE_P(Screens, FrontEndKey,
                         ::testing::Values(KeyCase{"MainMenu", "Return", "play1"}, KeyCase{"MainMenu", "Escape", "Yes"},
                                           KeyCase{"Garage", "Return", "SelectVehicle"},
                                           KeyCase{"Garage", "Escape", "Back"},
                                           KeyCase{"LevelSelection", "Return", "Game"},
                                           KeyCase{"LevelSelection", "Escape", "Back"}));

TEST(FrontEndKey, OnTheExitPanelEscapeAndReturnBothStay) {
  for (const char* key : {"Escape", "Return"}) {
    SCOPED_TRACE(key);
    // A new screen for each key, since the first key has already closed the panel.
    Screen screen;
    engine::KeyboardFocus::of(*screen.engine);
    screen.open("MainMenu");
    ASSERT_TRUE(screen.press("Canvas/MainPanel/Exit"));
    screen.frame();
    engine::Input::of(*screen.engine).set_key(key, true);
    screen.frame();
    EXPECT_FALSE(screen.engine->quit_requested());
    EXPECT_FALSE(screen.shown("Canvas/ExitPanel"));
    EXPECT_TRUE(screen.shown("Canvas/MainPanel"));
  }
}

}  // namespace
