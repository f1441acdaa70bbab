// The executable with a failing ad network: every request failing, ten-second
// latencies, shows that fail. The player leaves the app and comes back a
// thousand times (an app-open ad shows and closes each time one is ready).
// No screen waits on an ad, the error log holds only the game's three kinds
// of line, and the live ad objects stay bounded. A level of the gameplay scene
// plays to its end with every fault at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/run_game.h"

namespace {

using testing_support::fresh_folder;
using testing_support::run_game;

constexpr int kCycles = 1000;
constexpr double kCycle = 1.5;  // seconds between two departures
constexpr double kFirstDeparture = 8.0;

struct Fault {
  const char* name;
  const char* settings;  // the --ads-config file
  int min_shows;         // app-open ads shown and closed, at least
  int max_shows;
};

long long number_after(const std::string& line, const std::string& key) {
  const auto at = line.find("\"" + key + "\":");
  if (at == std::string::npos) return -1;
  return std::stoll(line.substr(at + key.size() + 3));
}

bool has(const std::string& line, const std::string& part) { return line.find(part) != std::string::npos; }

class AdFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(AdFaults, NoScreenWaitsAndAdObjectsStayBounded) {
  const auto dir = fresh_folder("ad-faults");
  const auto config = dir / "ads.json";
  const auto script = dir / "script.txt";
  std::ofstream(config) << GetParam().settings;
  {
    std::ofstream out(script);
    for (int i = 0; i < kCycles; ++i) {
      const double t = kFirstDeparture + i * kCycle;
      out << t << " background\n" << t + 0.1 << " foreground\n";
    }
  }
  const double run_for = kFirstDeparture + kCycles * kCycle + 1.0;
  const auto run = run_game({"--headless", "--data-dir", (dir / "data").string(), "--ads-config", config.string(),
                             "--script", script.string(), "--run-for", std::to_string(run_for), "--events", "-"});
  ASSERT_EQ(run.exit_code, 0) << run.err;

  int profile_at_six = 0, shows = 0, closes = 0;
  long long peak_live = 0;
  std::vector<std::string> errors;
  for (const auto& line : run.lines()) {
    profile_at_six += has(line, "{\"t\":6,\"frame\":360,\"type\":\"scene\",\"name\":\"UserProfile\"}");
    if (has(line, "\"type\":\"error\"")) errors.push_back(line);
    if (!has(line, "\"type\":\"ad\"")) continue;
    peak_live = std::max(peak_live, number_after(line, "live"));
    shows += has(line, "\"format\":\"app_open\"") && has(line, "\"what\":\"show\"");
    closes += has(line, "\"format\":\"app_open\"") && has(line, "\"what\":\"close\"");
  }
  EXPECT_EQ(profile_at_six, 1) << "the splash moves on at 6 s whatever the ads do";
  for (const auto& line : errors)
    EXPECT_TRUE(has(line, "\"line\":\"app-open ad failed to load (") || has(line, "\"line\":\"consent error ") ||
                has(line, "\"line\":\"Could not resolve all crash reporting dependencies: "))
        << line;
  EXPECT_GE(shows, GetParam().min_shows);
  EXPECT_LE(shows, GetParam().max_shows);
  EXPECT_EQ(closes, shows);
  // The five interstitial slots, the two rewarded ads, the app-open ad, one
  // more while an overlapping load delivers, and the banner views the screens
  // ask for; a forgotten ad object a return would pass a thousand.
  EXPECT_LE(peak_live, 16);
  std::printf("[ %s ] %d app-open ads shown and closed in %d returns; at most %lld live ad objects\n", GetParam().name,
              shows, kCycles, peak_live);
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Ads, AdFaults,
    ::testing::Values(
        Fault{"HealthyNetwork", R"({"consent": {"auto_answer": "consent"}, "auto_close": 0.5})", kCycles * 9 / 10,
              kCycles},
        Fault{"EveryRequestFails",
              R"({"fill_rate": 0, "failure_codes": [{"code": 2, "message": "Network error."}],
                  "consent": {"form": "not_required"}, "auto_close": 0.5})",
              0, 0},
        Fault{"TenSecondLatencies", R"({"load_latency": 10, "consent": {"form": "not_required"}, "auto_close": 0.5})",
              kCycles / 20, kCycles},
        Fault{"ShowFailures",
              R"({"show_failure_rate": 0.5, "seed": 7, "consent": {"form": "not_required"}, "auto_close": 0.5})",
              kCycles / 5, kCycles - kCycles / 5}),
    [](const auto& info) { return std::string(info.param.name); });

// The gameplay scene with every fault at once: the autopilot completes the
// level as it does with a healthy network, and the level's way out hides the
// banners without waiting on anything.
TEST(AdFaults, TheLevelPlaysToItsEndWithAFailingNetwork) {
  const auto dir = fresh_folder("ad-faults-level");
  const auto config = dir / "ads.json";
  std::ofstream(config) << R"({"fill_rate": 0.3, "load_latency": 10, "show_failure_rate": 0.5,
                               "consent": {"form": "not_required"}, "crash_dependencies": "UnavailableOther"})";
  const auto run =
      run_game({"--headless", "--data-dir", (dir / "data").string(), "--ads-config", config.string(), "--level", "0",
                "--autopilot", "--autopilot-levels", "1", "--run-for", "400", "--events", "-"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  int completed = 0;
  std::vector<std::string> errors;
  for (const auto& line : run.lines()) {
    completed += has(line, "\"type\":\"outcome\",\"outcome\":\"complete\",\"level\":0");
    if (has(line, "\"type\":\"error\"")) errors.push_back(line);
  }
  EXPECT_EQ(completed, 1) << run.out;
  int crash_lines = 0;
  for (const auto& line : errors) {
    crash_lines += has(line, "\"line\":\"Could not resolve all crash reporting dependencies: UnavailableOther\"");
    EXPECT_TRUE(has(line, "\"line\":\"app-open ad failed to load (") ||
                has(line, "\"line\":\"Could not resolve all crash reporting dependencies: "))
        << line;
  }
  EXPECT_EQ(crash_lines, 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
