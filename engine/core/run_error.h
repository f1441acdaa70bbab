#pragma once
// Errors that end a run, each with the exit code the executable returns for
// it, so the app needs one catch for all of them.

#include <stdexcept>
#include <string>

namespace engine {

// Exit codes of the executable.
inline constexpr int kExitClean = 0;
inline constexpr int kExitUsage = 2;  // an unusable data folder, option, input file or event log
inline constexpr int kExitBrokenScene = 3;
inline constexpr int kExitScriptLinesFailed = 4;
// The autopilot found no way on (a control it needs missing): a failed input, as above.
inline constexpr int kExitAutopilotStuck = kExitScriptLinesFailed;
inline constexpr int kExitNoDisplay = 5;
// Stopped by SIGINT or SIGTERM: 128 plus the signal's number, as shells report it.
inline constexpr int kExitSignalBase = 128;

class RunError : public std::runtime_error {
 public:
  RunError(const std::string& message, int exit_code) : std::runtime_error(message), exit_code_(exit_code) {}
  int exit_code() const { return exit_code_; }

 private:
  int exit_code_;
};

}  // namespace engine
