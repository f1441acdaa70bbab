#pragma once
// Runs the real executable (end-to-end tests) and collects what it printed.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct GameRun {
  int exit_code = -1;
  std::string out;
  std::string err;
  // The event log lines, when the run wrote them to standard output.
  std::vector<std::string> lines() const;
};

// env: variables to set (a value) or to unset (nullopt) for this run only.
using EnvChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;
GameRun run_game(const std::vector<std::string>& args, const EnvChanges& env = {});

// A fresh, empty folder under the system's temporary folder.
std::filesystem::path fresh_folder(const std::string& name);

}  // namespace testing_support
