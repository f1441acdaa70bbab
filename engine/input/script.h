#pragma once
// Scripted input for tests and demos: one action a line, "<t> <action> [args]",
// t in unscaled seconds since start. Blank lines and lines starting with '#'
// are skipped.
//
//   0.5  click Canvas/Menu/Play   press and release at the centre of that control
//   0.6  click overlay/Consent    the same on a control of the overlay in front
//                                 (the consent form's Consent and DoNotConsent, an ad's Close)
//   1    key Up down              a key by its SDL name, down or up
//   1.1  touch 2 down 145 490     finger 2 (1 to 10) goes down, moves or goes up
//                                 (down|move|up) at x y in reference-screen pixels
//                                 (1280x720, scaled to the window)
//   1.2  type Jo Smith            text into the focused input
//   2    background               the app to the background, and back:
//   3    foreground
//   6.5  screenshot splash.png    the frame as a PNG
//   9    quit
//
// A click on a path that does not exist, is hidden or is not a usable control
// is an error naming the line; it presses nothing.

#include <filesystem>
#include <istream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/engine_api.h"
#include "engine/core/math.h"
#include "engine/core/run_error.h"

namespace engine {

// The latest time a script or an option may name: longer than any run a
// person or a test wants (over eleven days).
inline constexpr double kLongestRunSeconds = 1e6;

class ScriptError : public RunError {
 public:
  explicit ScriptError(const std::string& message) : RunError(message, kExitUsage) {}
};

struct ScriptAction {
  double time = 0;
  enum class Kind { Click, Key, Touch, Type, Background, Foreground, Screenshot, Quit } kind = Kind::Quit;
  enum class Phase { Down, Move, Up } phase = Phase::Down;  // touch
  std::string argument;                                     // path, key name, text or file
  bool down = false;                                        // key
  int finger = 0;                                           // touch
  Vec2 at;                                                  // touch, reference-screen pixels
  int line = 0;
};

// Reads a script; throws ScriptError naming the file and the line.
std::vector<ScriptAction> parse_script(std::istream& in, const std::string& file_name);
std::vector<ScriptAction> read_script_file(const std::filesystem::path& file);

class InputScript : public EngineModule {
 public:
  InputScript(std::vector<ScriptAction> actions, std::string file_name);

  // Actions that are due run at the start of their frame; screenshots are
  // taken once the frame is drawn.
  void begin_frame(Engine& engine) override;
  void render(Engine& engine) override;

  // Errors while running (each also printed with its line).
  const std::vector<std::string>& errors() const { return errors_; }
  bool finished() const { return next_ >= actions_.size() && screenshots_.empty(); }

 private:
  void run(Engine& engine, const ScriptAction& action);
  void fail(Engine& engine, const ScriptAction& action, const std::string& message);

  std::vector<ScriptAction> actions_;
  std::string file_name_;
  std::size_t next_ = 0;
  std::vector<ScriptAction> screenshots_;
  std::vector<std::string> errors_;
};

}  // namespace engine
