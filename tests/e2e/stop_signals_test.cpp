// SIGINT, SIGTERM and SIGHUP stop a headless run the clean way: the settings store
// closed, the event log complete, exit 128 plus the signal's number.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <thread>

#include "tests/support/run_game.h"

namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;

using testing_support::Events;
using testing_support::read_text;

// The lines of the log written so far, the one being written left out.
Events written(const fs::path& log) {
  const std::string text = read_text(log);
  return Events::parse(text.substr(0, text.rfind('\n') + 1));
}

// Until the log holds the first-run mark's write, or ten seconds have passed.
bool wait_for_first_run_mark(const fs::path& log) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (written(log).count({{"type", "setting"}, {"key", "firsttime"}}) > 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

struct StopCase {
  int signal;
  int exit_code;
  const char* name;
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class StopSignal : public ::testing::TestWithParam<StopCase> {};

TEST_P(StopSignal, EndsAHeadlessRunCleanly) {
  const StopCase& c = GetParam();
  const TempFolder dir("signal");
  const auto log = dir / "events.txt";
  const auto game =
      testing_support::start_game({"--headless", "--data-dir", (dir / "data").string(), "--events", log.string()});
  ASSERT_TRUE(wait_for_first_run_mark(log)) << read_text(log);
  ASSERT_TRUE(fs::exists(dir / "data" / "settings.db-wal")) << "the store is open while the game runs";
  kill(game.pid, c.signal);
  const auto run = testing_support::wait_for_game(game, 20);

  EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
  EXPECT_NE(run.err.find(std::string("busline: stopped by ") + c.name), std::string::npos) << run.err;
  const std::string text = read_text(log);
  ASSERT_TRUE(text.ends_with("\n")) << "the last line is whole";
  const Events events = Events::parse(text);
  ASSERT_FALSE(events.empty());
  EXPECT_TRUE(testing_support::carries(events.all().back(),
                                       {{"type", "diagnostic"}, {"message", std::string("stopped by ") + c.name}}))
      << events.all().back();
  EXPECT_FALSE(fs::exists(dir / "data" / "settings.db-wal")) << "closing the store folds its journal in";
}

INSTANTIATE_TEST_SUITE_P(Startup, StopSignal,
                         ::testing::Values(StopCase{SIGINT, 130, "SIGINT"}, StopCase{SIGTERM, 143, "SIGTERM"},
                                           StopCase{SIGHUP, 129, "SIGHUP"}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
