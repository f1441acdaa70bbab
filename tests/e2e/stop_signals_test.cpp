// SIGINT and SIGTERM stop a headless run the clean way: the settings store
// closed, the event log complete, exit 128 plus the signal's number.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/run_game.h"

namespace {

namespace fs = std::filesystem;
using testing_support::fresh_folder;

std::string slurp(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Until the log holds `part`, or ten seconds have passed.
bool wait_for_line(const fs::path& log, const std::string& part) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (slurp(log).find(part) != std::string::npos) return true;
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
  const auto dir = fresh_folder("signal");
  const auto log = dir / "events.txt";
  const auto game =
      testing_support::start_game({"--headless", "--data-dir", (dir / "data").string(), "--events", log.string()});
  ASSERT_TRUE(wait_for_line(log, "\"key\":\"firsttime\"")) << slurp(log);
  ASSERT_TRUE(fs::exists(dir / "data" / "settings.db-wal")) << "the store is open while the game runs";
  kill(game.pid, c.signal);
  const auto run = testing_support::wait_for_game(game, 20);

  EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
  EXPECT_NE(run.err.find(std::string("busline: stopped by ") + c.name), std::string::npos) << run.err;
  const std::string events = slurp(log);
  EXPECT_TRUE(events.ends_with("\"type\":\"diagnostic\",\"message\":\"stopped by " + std::string(c.name) + "\"}\n"))
      << events.substr(events.size() > 300 ? events.size() - 300 : 0);
  EXPECT_FALSE(fs::exists(dir / "data" / "settings.db-wal")) << "closing the store folds its journal in";
  fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Startup, StopSignal,
                         ::testing::Values(StopCase{SIGINT, 130, "SIGINT"}, StopCase{SIGTERM, 143, "SIGTERM"}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

}  // namespace
