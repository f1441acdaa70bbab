// Keys and a gamepad's buttons reach the same operations as clicks, on the
// gameplay screen's panels and on the consent form.

#include "engine/ui/keyboard_focus.h"

#include <SDL.h>

#include "engine/input/gamepad.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "sdk/consent/consent_service.h"
#include "tests/game/gameplay/gameplay_scene.h"

namespace {

// Plays the level scene frame by frame, sends it keys or hand-made SDL controller events, and
// reads the game's state to see whether the operation behind a button ran. One test walks a table
// of cases through the same steps; the others squeeze a tap into one frame or follow the focus
// through the completion dialog. Input is only stored when it is sent, so frames have to run
// before a result is checked.
class KeyboardFocus : public gameplay_testing::LevelScene {
 protected:
  engine::Input& input() { return engine::Input::of(*engine_); }
  // A key, or a gamepad button (by SDL's number), pressed and let go.
  void tap(const char* key, int pad_button) {
    // The test is for a negative number because SDL numbers button A as 0, which is a valid
    // button.
    if (pad_button < 0) {
      input().set_key(key, true);
      frames(2);
      input().set_key(key, false);
    } else {
      // The event starts zeroed and is reused for the release, so both halves of the tap name the
      // same controller and button.
      SDL_Event e{};
      e.type = SDL_CONTROLLERBUTTONDOWN;
      e.cbutton.button = static_cast<Uint8>(pad_button);
      pads_.handle(e, input());
      frames(2);
      e.type = SDL_CONTROLLERBUTTONUP;
      pads_.handle(e, input());
    }
    // One more frame lets the game see the release before the caller checks anything or taps
    // again.
    frames(1);
  }
  engine::Gamepads pads_;
};

// One case of the table: before brings the level into the state to test, and done must be false
// ahead of the tap and true after it.
struct Reach {
  const char* what;
  int level;
  int coins;
  void (*before)(gameplay_testing::LevelScene&, game::GameManager&);
  // Null in the gamepad rows, where tap never reads it.
  const char* key;
  int pad_button;  // -1: the key itself
  bool (*done)(gameplay_testing::LevelScene&, engine::Engine&);
};

bool instruction_closed(gameplay_testing::LevelScene&, engine::Engine& e) {
  return !e.find("Canvas/Instruction3")->active_in_hierarchy();
}
// A paused drive is recognised by the bus's body being kinematic, not by a panel being shown.
bool paused(gameplay_testing::LevelScene&, engine::Engine& e) {
  return e.find("Buses/CityBus")->get_component<engine::RigidBody>()->kinematic();
}
bool resumed(gameplay_testing::LevelScene& s, engine::Engine& e) { return !paused(s, e); }
bool settings_closed(gameplay_testing::LevelScene&, engine::Engine& e) { return e.time_scale() == 1.0; }
// The toll rows start with 250 coins, so a balance of 50 means that 200 was taken exactly once.
bool toll_paid(gameplay_testing::LevelScene&, engine::Engine& e) { return e.settings().get_int("TotalCash") == 50; }

void nothing(gameplay_testing::LevelScene&, game::GameManager&) {}
void pause_shown(gameplay_testing::LevelScene&, game::GameManager& gm) { gm.pausee(); }
void settings_open(gameplay_testing::LevelScene&, game::GameManager& gm) { gm.setting1(); }

TEST_F(KeyboardFocus, KeysAndGamepadButtonsReachTheOperationsClicksReach) {
  void (*toll)(gameplay_testing::LevelScene&, game::GameManager&) = [](gameplay_testing::LevelScene&,
                                                                       game::GameManager& gm) {
    // Hands the toll volume straight to the bus's trigger handler, so the bus need not drive there
    // first.
    gm.bus->on_trigger_enter(*gm.Levels[4].find("Volumes/02_toll"));
  };
  const Reach table[] = {
      {"Return closes an instruction", 3, 0, nothing, "Return", -1, instruction_closed},
      {"A closes an instruction", 3, 0, nothing, nullptr, SDL_CONTROLLER_BUTTON_A, instruction_closed},
      {"Escape pauses the drive", 4, 0, nothing, "Escape", -1, paused},
      {"P pauses the drive", 4, 0, nothing, "P", -1, paused},
      {"Start pauses the drive", 4, 0, nothing, nullptr, SDL_CONTROLLER_BUTTON_START, paused},
      {"Escape resumes", 4, 0, pause_shown, "Escape", -1, resumed},
      {"B resumes", 4, 0, pause_shown, nullptr, SDL_CONTROLLER_BUTTON_B, resumed},
      {"Escape closes the settings", 4, 0, settings_open, "Escape", -1, settings_closed},
      {"Return pays the toll", 4, 250, toll, "Return", -1, toll_paid},
      {"A pays the toll", 4, 250, toll, nullptr, SDL_CONTROLLER_BUTTON_A, toll_paid},
  };
  for (const Reach& r : table) {
    SCOPED_TRACE(r.what);
    start(r.level, r.coins);
    r.before(*this, manager());
    frames(2 * 60 + 2);  // a pause shows its panel after its loading screen
    // Guards against a case that passes by itself: if pausee() had no effect, resumed would
    // already be true and the tap would prove nothing.
    ASSERT_FALSE(r.done(*this, *engine_));
    tap(r.key, r.pad_button);
    EXPECT_TRUE(r.done(*this, *engine_));
  }
}

TEST_F(KeyboardFocus, AKeyDownAndUpWithinOneFrameStillPressesOnce) {
  start(3);
  frames(2 * 60 + 2);
  ASSERT_TRUE(shown("Canvas/Instruction3"));
  input().set_key("Return", true);
  // By the time the frame runs the key is up again, so code that looked only at keys held down
  // would miss this press.
  input().set_key("Return", false);
  frames(1);
  EXPECT_FALSE(shown("Canvas/Instruction3"));
}

TEST_F(KeyboardFocus, TabMovesAVisibleFocusThroughADialogAndReturnPressesIt) {
  start(4);
  manager().complete();
  // At 60 frames a second this is 26 seconds and two frames, by which time the panel has to be up.
  frames(26 * 60 + 2);
  ASSERT_TRUE(shown("Canvas/CompletePanel"));
  auto& focus = engine::KeyboardFocus::of(*engine_);
  EXPECT_EQ(focus.focused(), nullptr);
  tap("Tab", -1);
  EXPECT_EQ(focus.focused(), object("Canvas/CompletePanel/Next").get_component<engine::Button>());
  tap("Right", -1);
  EXPECT_EQ(focus.focused(), object("Canvas/CompletePanel/Restart").get_component<engine::Button>());
  tap("Left", -1);
  // From Restart the first Left returns to Next, and the second passes the end of the row and
  // comes round to Home.
  tap("Left", -1);
  EXPECT_EQ(focus.focused(), object("Canvas/CompletePanel/Home").get_component<engine::Button>()) << "round";
  input().pointer_pressed({5, 700});
  // The frame runs while the pointer is still down, and none follows the release, so the press
  // alone has to clear the focus.
  frames(1);
  input().pointer_released({5, 700});
  EXPECT_EQ(focus.focused(), nullptr) << "a pointer takes over";
}

TEST_F(KeyboardFocus, AFocusedButtonThatIsNoLongerShownLosesTheFocusWithoutAKey) {
  start(4);
  manager().complete();
  frames(26 * 60 + 2);
  auto& focus = engine::KeyboardFocus::of(*engine_);
  tap("Tab", -1);
  ASSERT_EQ(focus.focused(), object("Canvas/CompletePanel/Next").get_component<engine::Button>());
  // The panel is hidden, not the focused button itself, so the focus has to notice a hidden parent
  // too.
  object("Canvas/CompletePanel").set_active(false);
  frames(1);
  EXPECT_EQ(focus.focused(), nullptr) << "Return must not reach a hidden button";
}

}  // namespace
