/*
 * Turns a text script into timed actions and plays them back into the running engine. Parsing
 * checks the whole text before anything runs: the first bad line throws, and the actions that come
 * out are sorted by time. InputScript then walks that list with next_, and each frame's
 * begin_frame runs what is due through the feeding calls of Input or through the engine itself.
 * Screenshots are only queued there and are taken in render. Trouble while running does not throw
 * but goes through fail, which reports and keeps the message while the script carries on.
 */
#include "engine/input/script.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/diagnostics.h"
#include "engine/core/event_log.h"
#include "engine/core/time_tolerance.h"
#include "engine/input/input.h"
#include "engine/render/overlay.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/text_input.h"

namespace engine {

namespace {

constexpr const char* kOverlayPath = "overlay/";

// Carriage returns count as blanks, so a file with Windows line ends parses the same. A string of
// blanks alone gives an empty one.
std::string trim(std::string s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// Larger than any script a person writes; a device or a huge file would be
// read for ever.
constexpr std::uintmax_t kScriptBytesLimit = 1024 * 1024;

// SDL's key names, without regard to case, and "Enter" for Return.
bool known_key(const std::string& name) {
  // The lowered copy serves only the "enter" test; SDL gets the name as written, since its own
  // lookup ignores case.
  std::string lower = name;
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower == "enter" || SDL_GetKeyFromName(name.c_str()) != SDLK_UNKNOWN;
}

constexpr const char* kUsage =
    "expected '<seconds> <action> [argument]' with an action of click <path>, key <name> down|up, "
    "touch <finger 1-10> down|move|up <x 0-1280> <y 0-720>, type <text>, "
    "background, foreground, screenshot <file.png>, quit";

}  // namespace

// There is no partial result: one bad line anywhere throws, and the actions before it are dropped
// too.
std::vector<ScriptAction> parse_script(std::istream& in, const std::string& file_name) {
  std::vector<ScriptAction> actions;
  std::string raw;
  for (int number = 1; std::getline(in, raw); ++number) {
    // A byte-order mark some editors put at the start of the file.
    if (number == 1 && raw.starts_with("\xEF\xBB\xBF")) raw.erase(0, 3);
    const std::string line = trim(raw);
    if (line.empty() || line[0] == '#') continue;
    // Builds the error without throwing it, so each call site shows its own throw. It captures by
    // reference and therefore quotes the current line and number.
    auto bad = [&](const std::string& why) {
      return ScriptError(file_name + " line " + std::to_string(number) + ": " + why + " in '" + echoed(line) + "'; " +
                         kUsage);
    };
    std::istringstream words(line);
    std::string time_text, action;
    // A line with one word leaves the action empty. "0.5" alone passes the time check and ends at
    // "no action", while "click Play" fails earlier, because "click" is no time.
    words >> time_text >> action;
    ScriptAction a;
    a.line = number;
    try {
      std::size_t used = 0;
      a.time = std::stod(time_text, &used);
      // stod stops at the first character it cannot use, so "1.5s" gives 1.5 with 3 of 4
      // characters used and is refused. The finite test is needed for "nan", which would pass both
      // range comparisons.
      if (used != time_text.size() || !std::isfinite(a.time) || a.time < 0 || a.time > kLongestRunSeconds)
        throw std::invalid_argument("time");
    } catch (const std::exception&) {
      throw bad("'" + time_text + "' is not a time in seconds from 0 to 1000000");
    }
    std::string rest;
    // The rest is taken as a whole, not word by word, so object paths, typed text and file names
    // may contain spaces. With nothing left on the line it stays empty.
    std::getline(words, rest);
    rest = trim(rest);
    if (action == "click" || action == "screenshot" || action == "type") {
      if (rest.empty()) throw bad("'" + action + "' needs an argument");
      a.kind = action == "click" ? ScriptAction::Kind::Click
                                 : (action == "type" ? ScriptAction::Kind::Type : ScriptAction::Kind::Screenshot);
      a.argument = rest;
    } else if (action == "key") {
      std::istringstream parts(rest);
      std::vector<std::string> p;
      for (std::string w; parts >> w;) p.push_back(w);
      // The last word is the direction and all before it is the name, since a key name may have
      // several words.
      if (p.size() < 2 || (p.back() != "down" && p.back() != "up")) throw bad("'key' needs a key name and down or up");
      a.kind = ScriptAction::Kind::Key;
      a.down = p.back() == "down";
      // Cuts the direction off the end: "Left Shift down" has 15 characters, less 4 leaves "Left
      // Shift " and trimming gives "Left Shift".
      a.argument = trim(rest.substr(0, rest.size() - p.back().size()));
      if (!known_key(a.argument))
        throw bad("unknown key name '" + a.argument + "' (SDL key names: Up, Left, Space, Return, A, Left Shift ...)");
      // "Enter" is what people call Return; the window names it Return.
      if (SDL_GetKeyFromName(a.argument.c_str()) == SDLK_UNKNOWN) a.argument = "Return";
    } else if (action == "touch") {
      std::istringstream parts(rest);
      std::vector<std::string> p;
      for (std::string w; parts >> w;) p.push_back(w);
      if (p.size() != 4 || (p[1] != "down" && p[1] != "move" && p[1] != "up"))
        throw bad("'touch' needs a finger, down, move or up, and x y");
      a.kind = ScriptAction::Kind::Touch;
      a.phase = p[1] == "down"   ? ScriptAction::Phase::Down
                : p[1] == "move" ? ScriptAction::Phase::Move
                                 : ScriptAction::Phase::Up;
      // Takes the text only if all of it is one finite number. It returns false where stod would
      // throw, so the caller can word the error.
      const auto whole = [](const std::string& text, double& out) {
        try {
          std::size_t used = 0;
          out = std::stod(text, &used);
          return used == text.size() && std::isfinite(out);
        } catch (const std::exception&) {
          return false;
        }
      };
      double finger = 0, x = 0, y = 0;
      // The number is read as a double and must equal its floor, so "2.5" is refused and "2.0" is
      // finger 2. Starting at 1 keeps scripted fingers apart from pointer id 0, the mouse.
      if (!whole(p[0], finger) || finger != std::floor(finger) || finger < 1 ||
          finger > static_cast<double>(Input::kMaxPointers))
        throw bad("'" + p[0] + "' is not a finger number from 1 to " + std::to_string(Input::kMaxPointers));
      // Both edges are allowed: 0 and the full width or height are still points on the screen.
      if (!whole(p[2], x) || !whole(p[3], y) || x < 0 || y < 0 || x > kReferenceScreen.x || y > kReferenceScreen.y)
        throw bad("'" + p[2] + " " + p[3] + "' is not a point on the 1280x720 reference screen");
      a.finger = static_cast<int>(finger);
      a.at = {static_cast<float>(x), static_cast<float>(y)};
    } else if (action == "background" || action == "foreground" || action == "quit") {
      if (!rest.empty()) throw bad("'" + action + "' takes no argument");
      a.kind = action == "background"   ? ScriptAction::Kind::Background
               : action == "foreground" ? ScriptAction::Kind::Foreground
                                        : ScriptAction::Kind::Quit;
    } else {
      throw bad(action.empty() ? std::string("no action") : "unknown action '" + echoed(action) + "'");
    }
    actions.push_back(std::move(a));
  }
  // Lines may stand in any order in the file. The sort must be stable: a key's down and up, both
  // at time 1, have to run in the order they were written.
  std::stable_sort(actions.begin(), actions.end(),
                   [](const ScriptAction& x, const ScriptAction& y) { return x.time < y.time; });
  return actions;
}

std::vector<ScriptAction> read_script_file(const std::filesystem::path& file) {
  std::error_code ec;
  // With an error code the query returns false instead of throwing, so a missing path ends in the
  // same ScriptError as a folder.
  if (!std::filesystem::is_regular_file(file, ec))
    throw ScriptError("the input script '" + file.string() + "' is not a file (a folder, a device or missing)");
  // If the size cannot be read, file_size returns the largest value its type holds, so the file is
  // refused here as well.
  if (std::filesystem::file_size(file, ec) > kScriptBytesLimit)
    throw ScriptError("the input script '" + file.string() + "' is larger than 1 MB; no script needs that many lines");
  std::ifstream in(file);
  if (!in) throw ScriptError("cannot read the input script '" + file.string() + "'");
  return parse_script(in, file.string());
}

InputScript::InputScript(std::vector<ScriptAction> actions, std::string file_name)
    : actions_(std::move(actions)), file_name_(std::move(file_name)) {}

void InputScript::begin_frame(Engine& engine) {
  const double now = engine.time().unscaled_time;
  while (next_ < actions_.size() && actions_[next_].time <= now + kTimeTolerance) run(engine, actions_[next_++]);
}

void InputScript::render(Engine& engine) {
  auto* renderer = engine.module<Renderer>();
  // The queue is emptied before the loop, so each shot is tried once, even when it fails, and
  // finished() can become true. The event is written only after the file was saved.
  for (const ScriptAction& shot : std::exchange(screenshots_, {})) {
    if (renderer == nullptr) {
      fail(engine, shot, "no renderer to take the screenshot '" + shot.argument + "'");
      continue;
    }
    try {
      renderer->save_screenshot(shot.argument);
      engine.events().write("screenshot", {{"file", shot.argument}});
    } catch (const RenderError& e) {
      fail(engine, shot, e.what());
    }
  }
}

// Does not throw: the failed action is over, and the next one still runs at its time.
void InputScript::fail(Engine& engine, const ScriptAction& action, const std::string& message) {
  const std::string line = file_name_ + " line " + std::to_string(action.line) + ": " + message;
  engine.diagnostics().report(line);
  errors_.push_back(line);
}

void InputScript::run(Engine& engine, const ScriptAction& a) {
  Input& input = Input::of(engine);
  switch (a.kind) {
    case ScriptAction::Kind::Click: {
      // "overlay/<name>": a control of the overlay in front (the consent form's answers).
      if (a.argument.rfind(kOverlayPath, 0) == 0) {
        const std::string name = a.argument.substr(std::string_view(kOverlayPath).size());
        for (const auto& control : Overlay::of(engine).controls())
          if (control.name == name) {
            input.pointer_pressed(control.rect.centre());
            input.pointer_released(control.rect.centre());
            return;
          }
        return fail(engine, a, "click: the overlay in front shows no control '" + name + "'");
      }
      Object* target = engine.find(a.argument);
      if (target == nullptr) return fail(engine, a, "click: no object at '" + a.argument + "'");
      auto* button = target->get_component<Button>();
      auto* field = target->get_component<TextInput>();
      if (button == nullptr && field == nullptr)
        return fail(engine, a, "click: '" + a.argument + "' is not a button or a text input");
      // All checks come before the press, so a click that is refused leaves the input untouched.
      if (!target->active_in_hierarchy()) return fail(engine, a, "click: '" + a.argument + "' is hidden");
      if (button != nullptr && !button->usable())
        return fail(engine, a, "click: the button '" + a.argument + "' is not usable");
      if (field != nullptr && !field->active_and_enabled())
        return fail(engine, a, "click: '" + a.argument + "' is switched off");
      // An object with both components is clicked as a button.
      const UiElement& control = button != nullptr ? static_cast<UiElement&>(*button) : *field;
      // Input receives a position, not the control, so whatever lies on top at this point takes
      // the press, as with a real pointer. The centre is computed once so that press and release
      // meet at the same point even if the press moves the control.
      const Vec2 at = control.screen_rect().centre();
      input.pointer_pressed(at);
      input.pointer_released(at);
      return;
    }
    case ScriptAction::Kind::Key:
      return input.set_key(a.argument, a.down);
    case ScriptAction::Kind::Touch: {
      // Reference pixels to the window's, as the layout is stretched to it.
      const Vec2 screen = ui_screen_size();
      // In a 1920x1080 window, 145 490 becomes 145 * 1920 / 1280 = 217.5 and 490 * 1080 / 720 =
      // 735.
      const Vec2 p{a.at.x * screen.x / kReferenceScreen.x, a.at.y * screen.y / kReferenceScreen.y};
      if (a.phase == ScriptAction::Phase::Down) input.pointer_pressed(p, a.finger);
      if (a.phase == ScriptAction::Phase::Move) input.pointer_moved(p, a.finger);
      if (a.phase == ScriptAction::Phase::Up) input.pointer_released(p, a.finger);
      return;
    }
    case ScriptAction::Kind::Type:
      if (input.focused() == nullptr) return fail(engine, a, "type: no text input has focus (click one first)");
      return input.type_text(a.argument);
    case ScriptAction::Kind::Background:
      return engine.set_in_background(true);
    case ScriptAction::Kind::Foreground:
      return engine.set_in_background(false);
    case ScriptAction::Kind::Screenshot:
      // Nothing of this frame is drawn yet, so the action is only queued, with its line number for
      // a later error.
      screenshots_.push_back(a);
      return;
    case ScriptAction::Kind::Quit:
      return engine.quit();
  }
}

}  // namespace engine
