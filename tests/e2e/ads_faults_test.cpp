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

using testing_support::Event;
using testing_support::run_game;
using testing_support::TempFolder;
using testing_support::text_starts_with;

constexpr int kCycles = 1000;
constexpr double kCycle = 1.5;  // seconds between two departures
constexpr double kFirstDeparture = 8.0;

struct Fault {
  const char* name;
  const char* settings;  // the --ads-config file
  int min_shows;         // app-open ads shown and closed, at least
  int max_shows;
};

// One of the error-log lines the game writes: an app-open load error, a
// consent error or an unavailable crash-reporting dependency.
bool expected_error(const Event& error, bool consent) {
  return text_starts_with(error, "line", "app-open ad failed to load (") ||
         (consent && text_starts_with(error, "line", "consent error ")) ||
         text_starts_with(error, "line", "Could not resolve all crash reporting dependencies: ");
}

class AdFaults : public ::testing::TestWithParam<Fault> {};

TEST_P(AdFaults, NoScreenWaitsAndAdObjectsStayBounded) {
  const TempFolder dir("ad-faults");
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

  const auto events = run.events();
  EXPECT_EQ(events.count({{"t", 6}, {"frame", 360}, {"type", "scene"}, {"name", "UserProfile"}}), 1)
      << "the splash moves on at 6 s whatever the ads do";
  for (const Event& error : events.where({{"type", "error"}})) EXPECT_TRUE(expected_error(error, true)) << error;
  long long peak_live = 0;
  for (const auto& live : events.values({{"type", "ad"}}, "live"))
    peak_live = std::max(peak_live, live.get<long long>());
  const int shows = events.count({{"type", "ad"}, {"format", "app_open"}, {"what", "show"}});
  const int closes = events.count({{"type", "ad"}, {"format", "app_open"}, {"what", "close"}});
  EXPECT_GE(shows, GetParam().min_shows);
  EXPECT_LE(shows, GetParam().max_shows);
  EXPECT_EQ(closes, shows);
  // The five interstitial slots, the two rewarded ads, the app-open ad, one
  // more while an overlapping load delivers, and the banner views the screens
  // ask for; a forgotten ad object a return would pass a thousand.
  EXPECT_LE(peak_live, 16);
  std::printf("[ %s ] %d app-open ads shown and closed in %d returns; at most %lld live ad objects\n", GetParam().name,
              shows, kCycles, peak_live);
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
  const TempFolder dir("ad-faults-level");
  const auto config = dir / "ads.json";
  std::ofstream(config) << R"({"fill_rate": 0.3, "load_latency": 10, "show_failure_rate": 0.5,
                               "consent": {"form": "not_required"}, "crash_dependencies": "UnavailableOther"})";
  const auto run =
      run_game({"--headless", "--data-dir", (dir / "data").string(), "--ads-config", config.string(), "--level", "0",
                "--autopilot", "--autopilot-levels", "1", "--run-for", "400", "--events", "-"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto events = run.events();
  EXPECT_EQ(events.count({{"type", "outcome"}, {"outcome", "complete"}, {"level", 0}}), 1) << run.out;
  for (const Event& error : events.where({{"type", "error"}})) EXPECT_TRUE(expected_error(error, false)) << error;
  EXPECT_EQ(events.count(
                {{"type", "error"}, {"line", "Could not resolve all crash reporting dependencies: UnavailableOther"}}),
            1);
}

}  // namespace
