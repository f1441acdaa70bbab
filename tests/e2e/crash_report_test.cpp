// A crash leaves a report in the data folder: version, time, what ended the
// run, a backtrace and the last lines of the event log; stderr names the file.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/run_game.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_text;
using testing_support::TempFolder;

// Until the event log holds the part, or ten seconds have passed.
bool wait_for_line(const fs::path& log, const std::string& part) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    if (read_text(log).find(part) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

TEST(CrashReport, SaysWhatHappenedWhereAndWhatCameBefore) {
  const TempFolder dir("crash");
  const auto log = dir / "events.txt";
  const auto game =
      testing_support::start_game({"--headless", "--data-dir", (dir / "data").string(), "--events", log.string()});
  ASSERT_TRUE(wait_for_line(log, R"("name":"UserProfile")")) << read_text(log);
  // Crash reporting switches on once its dependency check (20 ms of real time) is over.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  kill(game.pid, SIGSEGV);
  const auto run = testing_support::wait_for_game(game, 20);
  EXPECT_EQ(run.exit_code, 128 + SIGSEGV) << run.err;

  const std::string said = "busline: crashed; the crash report is ";
  const auto at = run.err.find(said);
  ASSERT_NE(at, std::string::npos) << run.err;
  const fs::path report = run.err.substr(at + said.size(), run.err.find('\n', at) - at - said.size());
  EXPECT_EQ(report.parent_path(), dir / "data");
  const std::string text = read_text(report);
  for (const char* part : {"version: ", "time: 20", "SIGSEGV", "backtrace of the crashing thread:", "(main+",
                           "last lines of the event log:", R"("name":"UserProfile")"})
    EXPECT_NE(text.find(part), std::string::npos) << part << " in:\n" << text;
}

}  // namespace
