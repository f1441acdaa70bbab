#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>

namespace app {

std::filesystem::path default_data_dir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg != '\0')
    return std::filesystem::path(xdg) / "busline";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return std::filesystem::path(home) / ".local" / "share" / "busline";
  return {};
}

ParsedOptions parse_options(int argc, char** argv) {
  ParsedOptions parsed;
  AppOptions& o = parsed.options;
  o.assets_dir = BUSLINE_ASSETS_DIR;
  CLI::App cli{"busline: a bus mission driving game"};
  cli.add_flag("--headless", o.headless,
               "Run without a window: frames of exactly 1/60 s, as fast as the machine runs them");
  std::string data_dir;
  cli.add_option("--data-dir", data_dir,
                 "Folder of the saved settings (default: $XDG_DATA_HOME/busline or ~/.local/share/busline)");
  double run_for = -1;
  cli.add_option("--run-for", run_for, "Stop cleanly after this many seconds of unscaled game time")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--events", o.events,
                 "Write the event log, one JSON object per line, to FILE ('-' for standard output)");
  std::string assets;
  cli.add_option("--assets", assets, "Folder of the game's assets (default: the one it was built with)");
  int level = -1;
  cli.add_option("--level", level, "Open the gameplay scene at this level (0-based: 0 to 9)")->check(CLI::Range(0, 9));
  int vehicle = -1;
  cli.add_option("--vehicle", vehicle, "Drive this bus (0-based: 0 to 5); opens the gameplay scene")
      ->check(CLI::Range(0, 5));
  cli.add_flag("--autopilot", o.autopilot,
               "Play by itself: drive each level's route and answer the panels as a player would");
  cli.add_option("--autopilot-levels", o.autopilot_levels,
                 "With --autopilot: stop after this many levels have ended (default: play on to the main menu)")
      ->check(CLI::NonNegativeNumber);
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    parsed.exit_code = cli.exit(e);
    return parsed;
  }
  if (run_for >= 0) o.run_for = run_for;
  if (level >= 0) o.level = level;
  if (vehicle >= 0) o.vehicle = vehicle;
  o.data_dir = data_dir.empty() ? default_data_dir() : std::filesystem::path(data_dir);
  if (!assets.empty()) o.assets_dir = assets;
  if (o.data_dir.empty()) {
    std::cerr << "busline: no data folder: set HOME or XDG_DATA_HOME, or pass --data-dir DIR\n";
    parsed.exit_code = 2;
  }
  return parsed;
}

}  // namespace app
