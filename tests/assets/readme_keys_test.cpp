// What the README says the keys do on each screen, claim by claim, on the
// real scenes: each row names the README's words it checks.

#include <SDL.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/input/gamepad.h"
#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "engine/ui/keyboard_focus.h"
#include "engine/ui/text_input.h"
#include "game/foundation/SavedKeys.h"
#include "tests/game/frontend/front_end_screen.h"

namespace {

using frontend_testing::Screen;

// Reads the file through the assets folder and squeezes each run of spaces and newlines to one
// space, so "PLAY,\n  SELECT or BUY" becomes "PLAY, SELECT or BUY" and a plain substring search
// finds it. Other characters, tabs included, stay as they are. If the file can't be opened the
// result is empty and every row's search fails.
std::string readme() {
  std::ifstream in(std::string(BUSLINE_ASSETS_DIR) + "/../README.md");
  std::stringstream text;
  text << in.rdbuf();
  // One line of words, as a claim may be wrapped anywhere.
  std::string words;
  for (const char c : text.str())
    if (c != '\n' && c != ' ') {
      // Adds nothing at the very start or after another space, so a line break followed by
      // indentation counts as one space.
      words += c;
    } else if (!words.empty() && words.back() != ' ') {
      words += ' ';
    }
  return words;
}

// What a row's two functions share: its screen, its gamepads and a note. The log of events is
// shared too, and reading it through clicks() or paths() empties it for both.
struct Keys {
  Screen screen;
  engine::Gamepads pads;
  engine::Input& input() { return engine::Input::of(*screen.engine); }
  // Down and up, a frame apart (a gamepad button by SDL's number when key is nullptr).
  void tap(const char* key, int pad_button = -1) {
    // With a key name the event is never handed on, so the default -1, which wraps to 255 here,
    // does no harm.
    SDL_Event e{};
    e.cbutton.button = static_cast<Uint8>(pad_button);
    if (key != nullptr) {
      input().set_key(key, true);
    } else {
      e.type = SDL_CONTROLLERBUTTONDOWN;
      pads.handle(e, input());
    }
    // A frame has to run while the key is down, or press and release would both be over before the
    // engine updates.
    screen.frame();
    if (key != nullptr) {
      input().set_key(key, false);
    } else {
      e.type = SDL_CONTROLLERBUTTONUP;
      pads.handle(e, input());
    }
    screen.frame();
  }
  // The operations of the buttons pressed since the last look.
  std::vector<std::string> clicks() {
    // Emptying the whole log, not just its clicks, makes a second call return only what came
    // later; rows also call this to throw away the clicks of their own setup.
    std::vector<std::string> out;
    for (const auto& c : screen.events_of("click")) out.push_back(c["operation"]);
    screen.events.clear();
    return out;
  }
  // Lets the keys function hand a value to the holds function, as the two share nothing but this
  // object.
  std::string expected;  // a row's own note
  // The paths of the buttons pressed since the last look.
  std::vector<std::string> paths() {
    // For rows where it matters which button was pressed, not which operation it carries.
    std::vector<std::string> out;
    for (const auto& c : screen.events_of("click")) out.push_back(c["path"]);
    screen.events.clear();
    return out;
  }
  // Read from the bus's body, which is kinematic during a pause. It needs a scene that has the
  // bus, as the found object is used unchecked.
  bool paused() { return screen.engine->find("Buses/CityBus")->get_component<engine::RigidBody>()->kinematic(); }
  engine::TextInput& name_field() { return screen.component<engine::TextInput>("Canvas/Card/NameField"); }
};

// One row: keys acts on the opened scene, then holds judges the same object. Several rows may
// quote the same words to cover different cases.
struct Claim {
  // Matched exactly, case included, against the squeezed text, so it must be written with single
  // spaces.
  const char* readme;  // words of the README
  const char* scene;
  // Counted from zero: 4 is the fifth level.
  int level;  // the gameplay scene's level
  std::function<void(Keys&)> keys;
  std::function<bool(Keys&)> holds;
};

using Operations = std::vector<std::string>;

TEST(ReadmeKeys, EveryClaimAboutKeysHoldsOnTheScreensItNames) {
  const Claim claims[] = {
      {"Return presses the focused button", "MainMenu", 0,
       [](Keys& k) {
         k.tap("Tab");
         k.tap("Tab");
         // The operation is noted before Return is tapped, as the press may change the screen.
         // With no focus the note is a text that should match no operation, so the row fails.
         const auto* focused = engine::KeyboardFocus::of(*k.screen.engine).focused();
         k.expected = focused != nullptr ? focused->on_click.operation : "(no focus)";
         k.clicks();
         k.tap("Return");
       },
       [](Keys& k) { return k.clicks() == Operations{k.expected}; }},
      {"NEXT on the profile", "UserProfile", 0, [](Keys& k) { k.tap("Return"); },
       [](Keys& k) { return k.clicks() == Operations{"Next"}; }},
      {"NEXT on the profile", "UserProfile", 0,
       [](Keys& k) {
         k.input().focus(&k.name_field());  // the field has focus but no text
         k.tap("Return");
       },
       [](Keys& k) {
         // Order counts: the empty field's own operation comes first, then NEXT. With a name
         // typed, the row below expects saveName alone.
         return k.clicks() == Operations{"saveName", "Next"};
       }},
      {"Return in the name field saves the name", "UserProfile", 0,
       [](Keys& k) {
         k.input().focus(&k.name_field());
         k.input().type_text("Ann");
         k.tap("Return");
       },
       [](Keys& k) {
         return k.screen.settings().get_string(game::keys::playername) == "Ann" &&
                k.clicks() == Operations{"saveName"} && k.input().focused() == nullptr;
       }},
      {"moves the focus, the name field included", "UserProfile", 0,
       [](Keys& k) {
         // Tabs until a text field takes the typing; the limit of 40 ends the loop if none ever
         // does.
         for (int i = 0; i < 40 && k.input().focused() == nullptr; ++i) k.tap("Tab");
         k.input().type_text("Bo");
         k.tap("Tab");
       },
       [](Keys& k) {
         return k.input().focused() == nullptr && k.screen.settings().get_string(game::keys::playername) == "Bo";
       }},
      {"PLAY, SELECT or BUY", "MainMenu", 0, [](Keys& k) { k.tap("Return"); },
       [](Keys& k) { return k.clicks() == Operations{"play1"}; }},
      {"PLAY, SELECT or BUY", "Garage", 0, [](Keys& k) { k.tap("Return"); },
       [](Keys& k) { return k.clicks() == Operations{"SelectVehicle"}; }},
      {"PLAY, SELECT or BUY", "Garage", 0,
       [](Keys& k) {
         // Moves off the bus shown first, so that Return buys instead of selecting; the arrow's
         // own click is then dropped.
         k.screen.press("Canvas/BtnRight");
         k.clicks();
         k.tap("Return");
       },
       [](Keys& k) { return k.clicks() == Operations{"Buy"}; }},
      {"PLAY once a level is picked", "LevelSelection", 0,
       [](Keys& k) {
         k.tap("Return");  // nothing picked: nothing
         k.screen.press("Canvas/Levels/Level1");
         k.clicks();
         k.tap("Return");
       },
       [](Keys& k) { return k.clicks() == Operations{"Game"}; }},
      {"SKIP or START in a level", "GameManager", 0,
       [](Keys& k) {
         k.screen.run_for(3);
         k.tap("Return");
       },
       [](Keys& k) { return k.paths() == Operations{"Canvas/Skip"}; }},
      {"a dialog's first button", "GameManager", 0,
       [](Keys& k) {
         // By 26 seconds in, the first instruction dialog is up and Return belongs to its button,
         // where at 3 seconds it went to Skip.
         k.screen.run_for(26);
         k.clicks();
         k.tap("Return");
       },
       [](Keys& k) { return k.paths() == Operations{"Canvas/Instruction0/Ok"}; }},
      {"Escape goes back", "Garage", 0, [](Keys& k) { k.tap("Escape"); },
       [](Keys& k) { return k.clicks() == Operations{"Back"}; }},
      {"Escape goes back", "LevelSelection", 0, [](Keys& k) { k.tap("Escape"); },
       [](Keys& k) { return k.clicks() == Operations{"Back"}; }},
      {"in a level it pauses and resumes", "GameManager", 4,
       [](Keys& k) {
         k.screen.run_for(1);
         k.tap("Escape");
       },
       [](Keys& k) { return k.paused(); }},
      {"P pauses and resumes a level", "GameManager", 4,
       [](Keys& k) {
         k.screen.run_for(1);
         k.tap("P");
         k.screen.run_for(3);  // the pause panel comes after its loading screen
         // The quit request serves as a flag: the second P would hide that the first one never
         // paused, so a miss is recorded here and holds checks for it.
         if (!k.paused()) k.screen.engine->quit();
         k.tap("P");
       },
       [](Keys& k) { return !k.screen.engine->quit_requested() && !k.paused(); }},
      {"P pauses and resumes a level", "MainMenu", 0, [](Keys& k) { k.tap("P"); },
       [](Keys& k) { return k.clicks().empty(); }},
      {"A gamepad's A is Return", "MainMenu", 0, [](Keys& k) { k.tap(nullptr, SDL_CONTROLLER_BUTTON_A); },
       [](Keys& k) { return k.clicks() == Operations{"play1"}; }},
      {"B and Start are Escape", "Garage", 0, [](Keys& k) { k.tap(nullptr, SDL_CONTROLLER_BUTTON_B); },
       [](Keys& k) { return k.clicks() == Operations{"Back"}; }},
      {"B and Start are Escape", "LevelSelection", 0, [](Keys& k) { k.tap(nullptr, SDL_CONTROLLER_BUTTON_START); },
       [](Keys& k) { return k.clicks() == Operations{"Back"}; }},
  };
  const std::string words = readme();
  for (const Claim& c : claims) {
    SCOPED_TRACE(std::string(c.readme) + " (" + c.scene + ")");
    EXPECT_NE(words.find(c.readme), std::string::npos) << "the README no longer says this; mend the table";
    // A new screen for each row, so no focus, held key or logged event carries over from the row
    // before.
    Keys k;
    // Called only for its effect, before the scene opens; the result is not used.
    engine::KeyboardFocus::of(*k.screen.engine);
    // A static that outlives the row, so it is set every time: otherwise the 4 of the pause rows
    // would stay for those after them. It has to be set before the scene opens.
    game::LevelSelection::levelno = c.level;
    k.screen.open(c.scene);
    // Drops anything logged while opening, so that holds sees only what the row's keys caused.
    k.clicks();
    c.keys(k);
    EXPECT_TRUE(c.holds(k)) << k.screen.events;
  }
}

}  // namespace
