#pragma once
// Command-line options of the executable.

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct AppOptions {
  bool headless = false;
  std::filesystem::path data_dir;  // empty: the player's data folder
  std::optional<double> run_for;   // unscaled seconds
  std::string events;              // event log file, "-" for standard output
  std::filesystem::path assets_dir;
  // Open the gameplay scene at once with these indexes (0-based), for play
  // and tests, instead of the splash.
  std::optional<int> level;
  std::optional<int> vehicle;
  bool autopilot = false;
  int autopilot_levels = 0;      // stop after this many level outcomes; 0: no limit
  std::filesystem::path script;  // scripted input, empty for none
  // --screenshot-at SECONDS:FILE, in the order given.
  std::vector<std::pair<double, std::string>> screenshots;
  bool vsync = true;
  int frame_cap = 240;                  // without vsync, frames a second at most; 0: none (for measuring)
  bool gpu = false;                     // in a window: the graphics card instead of the software renderer
  std::filesystem::path ads_config;     // settings of the ad, consent and crash stand-ins; empty: defaults
  std::optional<int> device_memory_mb;  // the memory the device reports, for the low-memory ad gate
};

// Parses the command line. Returns an exit code instead when the run is over
// already (--help, a bad option).
struct ParsedOptions {
  AppOptions options;
  std::optional<int> exit_code;
};
ParsedOptions parse_options(int argc, char** argv);

// $XDG_DATA_HOME/busline, else ~/.local/share/busline.
std::filesystem::path default_data_dir();

}  // namespace app
