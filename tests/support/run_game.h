#pragma once
// Runs the real executable (end-to-end tests) and collects what it printed.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/events.h"
#include "tests/support/temp_folder.h"

namespace testing_support {

struct GameRun {
  int exit_code = -1;
  std::string out;
  std::string err;
  // The event log, when the run wrote it to standard output.
  Events events() const { return Events::parse(out); }
};

// env: variables to set (a value) or to unset (nullopt) for this run only.
using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;
GameRun run_game(const std::vector<std::string>& args, const EnvChanges& env = {});
// The same, of a copy of the executable somewhere else (an installed tree).
GameRun run_game_at(const std::filesystem::path& executable, const std::vector<std::string>& args,
                    const EnvChanges& env = {});

// A run in the background, for signals sent while it plays.
struct StartedGame {
  int pid = -1;
  TempFolder folder{"run"};  // its captured output
};
// unprivileged: when the tests run as root, the game runs without root's
// power to pass file permissions, so that they hold for it.
StartedGame start_game(const std::vector<std::string>& args, const EnvChanges& env = {}, bool unprivileged = false,
                       const std::filesystem::path& executable = BUSLINE_EXECUTABLE);
// Waits for the run to end; after `timeout_seconds` it is killed (SIGKILL)
// and the exit code says so (128 + 9).
GameRun wait_for_game(const StartedGame& game, double timeout_seconds = 250);

// The whole of a text file ("" when there is none).
std::string read_text(const std::filesystem::path& file);

}  // namespace testing_support
