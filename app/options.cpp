/*
 * Turns the command line into AppOptions, or into an exit code when the run is not to start. CLI11
 * writes some values straight into the result and others into locals, which are checked and moved
 * over after parsing. Bad input goes through refuse, which reports the reason and sets the exit
 * code; nothing more is checked after the first refusal. Callers must look at exit_code before
 * using the options, which may be half filled by then.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string_view>

#include "app/assets_location.h"
#include "engine/core/diagnostics.h"
#include "engine/core/event_log.h"
#include "engine/core/run_error.h"
#include "engine/input/script.h"
#include "engine/platform/executable.h"
#include "engine/platform/file_kind.h"

namespace app {

// An empty path means that neither variable gave a folder; parse_options then refuses the run
// unless --data-dir names one.
std::filesystem::path default_data_dir() {
  // A relative XDG_DATA_HOME is not valid and is ignored, as the XDG rules say.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/')
    return std::filesystem::path(xdg) / "busline";
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
    return std::filesystem::path(home) / ".local" / "share" / "busline";
  return {};
}

namespace {

// Far above any device the game runs on (16 TB).
constexpr int kMostDeviceMemoryMb = 16 * 1024 * 1024;

// Seconds of unscaled time: a finite number from 0 to engine::kLongestRunSeconds.
std::optional<double> parse_seconds(const std::string& text) {
  // stod throws on text that is no number and on one beyond a double's range, such as 1e999; both
  // end as nullopt.
  try {
    std::size_t used = 0;
    const double v = std::stod(text, &used);
    // stod stops at the first character it cannot use: for "6.5s" used is 3 but the size is 4, so
    // the text is refused. It also reads "nan" and "inf", hence isfinite.
    if (used != text.size() || !std::isfinite(v) || v < 0 || v > engine::kLongestRunSeconds) return std::nullopt;
    return v;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// A CLI11 validator answers with an empty string for good input and with the error text otherwise.
const CLI::Validator kSeconds(
    [](const std::string& text) -> std::string {
      if (parse_seconds(text)) return {};
      return "'" + text + "' is not a number of seconds from 0 to 1000000";
    },
    "SECONDS");

// An input file: not a folder, a device or a pipe, which would be read for ever or not at all.
const CLI::Validator kRegularFile(
    [](const std::string& text) -> std::string {
      const std::string problem = engine::file_kind_problem(text);
      return problem.empty() ? problem : "'" + text + "' " + problem;
    },
    "FILE");

// A usage error: said through the same sink as every other message (there is
// no event log yet), and the run ends with exit code 2 (or the one given).
void refuse(ParsedOptions& parsed, const std::string& message, int exit_code = engine::kExitUsage) {
  engine::EventLog no_log_yet;
  engine::Diagnostics diagnostics(no_log_yet);
  std::istringstream lines(message);
  for (std::string line; std::getline(lines, line);)
    if (!line.empty()) diagnostics.report(line);
  // This only marks the run as over: refuse returns normally, so the caller must still return
  // parsed itself.
  parsed.exit_code = exit_code;
}

}  // namespace

ParsedOptions parse_options(int argc, char** argv) {
  ParsedOptions parsed;
  AppOptions& o = parsed.options;
  CLI::App cli{"busline: a bus mission driving game"};
  cli.set_version_flag("--version", std::string("busline ") + BUSLINE_VERSION);
  cli.add_flag("--headless", o.headless,
               "Run without a window: frames of exactly 1/60 s, as fast as the machine runs them");
  std::string data_dir;
  cli.add_option("--data-dir", data_dir,
                 "Folder of the saved settings (default: $XDG_DATA_HOME/busline or ~/.local/share/busline)");
  // -1 stands for an option not given, here and for level, vehicle and device_memory_mb: 0 is a
  // valid value for them, and their checks let nothing negative through.
  double run_for = -1;
  cli.add_option("--run-for", run_for, "Stop cleanly after this many seconds of unscaled game time")->check(kSeconds);
  cli.add_option("--events", o.events,
                 "Write the event log, one JSON object per line, to FILE ('-' for standard output)");
  std::string assets;
  cli.add_option("--assets", assets, "Folder of the game's assets (default: the one beside the executable)");
  int level = -1;
  cli.add_option("--level", level, "Open the gameplay scene at this level (0-based: 0 to 9)")->check(CLI::Range(0, 9));
  int vehicle = -1;
  cli.add_option("--vehicle", vehicle, "Drive this bus (0-based: 0 to 5); opens the gameplay scene")
      ->check(CLI::Range(0, 5));
  cli.add_flag("--autopilot", o.autopilot,
               "Play by itself as a player would: the whole road from the first screen to the exit panel, or with "
               "--level that level's route and panels");
  cli.add_option("--autopilot-levels", o.autopilot_levels,
                 "With --autopilot: stop after this many levels have ended (default: play the road to its end)")
      ->check(CLI::Range(0, 1000000));
  std::string script;
  cli.add_option("--script", script,
                 "Scripted input, one action a line: '<seconds> click <path>|key <name> down|up|type <text>|"
                 "background|foreground|screenshot <file.png>|quit'")
      ->check(kRegularFile);
  std::vector<std::string> shots;
  // Takes one value each time it is given, so a second shot needs the option again; without that
  // limit a vector option would also swallow the plain words after it.
  cli.add_option("--screenshot-at", shots, "Save the frame at SECONDS of unscaled time as a PNG: SECONDS:FILE")
      ->allow_extra_args(false);
  bool no_vsync = false;
  cli.add_flag("--no-vsync", no_vsync, "In a window: draw as fast as the machine can instead of with the display");
  cli.add_option("--frame-cap", o.frame_cap,
                 "With --no-vsync: at most this many frames a second (default 240; 0: none, to measure what the "
                 "machine can draw)")
      ->check(CLI::Range(0, 100000));
  cli.add_flag("--gpu", o.gpu, "In a window: draw with the graphics card (default: SDL's software renderer)");
  std::string ads_config;
  cli.add_option("--ads-config", ads_config,
                 "Settings of the stand-in ad network, consent and crash reporting (JSON; see the README)")
      ->check(kRegularFile);
  int device_memory_mb = -1;
  cli.add_option("--device-memory-mb", device_memory_mb,
                 "Report this much system memory in megabytes (ads are off below 2048 when the game says so)")
      ->check(CLI::Range(0, kMostDeviceMemoryMb));
  // Asked for help, the player gets it, whatever else is on the line.
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") {
      std::cout << cli.help();
      parsed.exit_code = engine::kExitClean;
      return parsed;
    }
  }
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // --help is a clean stop; every bad option is the usage error.
    std::ostringstream error;
    // For --help and --version exit prints to standard output and returns 0. Otherwise it writes
    // the message to error, and its own non-zero code is dropped for the usage one.
    if (cli.exit(e, std::cout, error) == 0)
      parsed.exit_code = engine::kExitClean;
    else
      refuse(parsed, error.str());
    return parsed;
  }
  // count tells whether the option was typed; its value cannot, as 0 is both the default and
  // allowed.
  if (cli.count("--autopilot-levels") > 0 && !o.autopilot) {
    refuse(parsed, "--autopilot-levels counts the levels the autopilot plays; add --autopilot");
    return parsed;
  }
  if (run_for >= 0) o.run_for = run_for;
  if (level >= 0) o.level = level;
  if (vehicle >= 0) o.vehicle = vehicle;
  o.script = script;
  o.vsync = !no_vsync;
  for (const auto& shot : shots) {
    // The first colon splits the text, so the file name may hold more of them. In "6.5:splash.png"
    // it is at 3, giving 6.5 and splash.png; "6.5:" is refused because no file follows.
    const auto colon = shot.find(':');
    const auto at =
        colon != std::string::npos && colon + 1 < shot.size() ? parse_seconds(shot.substr(0, colon)) : std::nullopt;
    if (!at) {
      refuse(parsed, "--screenshot-at '" + shot +
                         "' expects SECONDS:FILE with seconds from 0 to 1000000, for instance 6.5:splash.png");
      return parsed;
    }
    o.screenshots.emplace_back(*at, shot.substr(colon + 1));
  }
  // An empty value, as from an unset shell variable, would otherwise pass for a missing option and
  // silently use the default folder.
  if (cli.count("--data-dir") > 0 && data_dir.empty()) {
    refuse(parsed, "--data-dir needs a folder; leave the option out for the default one");
    return parsed;
  }
  o.data_dir = data_dir.empty() ? default_data_dir() : std::filesystem::path(data_dir);
  if (!assets.empty()) {
    o.assets_dir = assets;
  } else {
#ifdef __EMSCRIPTEN__
    o.assets_dir = BUSLINE_ASSETS_DIR;  // the page's own file system, not the machine's
#else
    // The search runs only without --assets. When it finds nothing, the run ends with the
    // broken-scene exit code, not the usage one.
    const AssetsSearch search = find_assets(engine::executable_dir());
    if (search.found.empty()) {
      refuse(parsed, search.message(), engine::kExitBrokenScene);
      return parsed;
    }
    o.assets_dir = search.found;
#endif
  }
  o.ads_config = ads_config;
  if (device_memory_mb >= 0) o.device_memory_mb = device_memory_mb;
  // Only the default can be empty here, since an empty --data-dir was refused above.
  if (o.data_dir.empty()) {
    refuse(parsed, "no data folder: set HOME or XDG_DATA_HOME, or pass --data-dir DIR");
  }
  return parsed;
}

}  // namespace app
