// The real executable plays the gameplay scene headless by itself: every level
// on its own from a fresh data folder (no coins: each payment is refused and
// passed), a level played again with coins (paid), and all ten levels in one
// run through Next, ending in the main menu.

#include <gtest/gtest.h>

#include <future>
#include <string>
#include <vector>

#include "tests/support/run_game.h"

namespace {

using testing_support::fresh_folder;
using testing_support::run_game;
using Lines = std::vector<std::string>;

int count_of(const Lines& lines, const std::string& part) {
  int n = 0;
  for (const auto& l : lines) n += l.find(part) != std::string::npos;
  return n;
}

// Index of the first line at or after `from` holding `part`; -1 when none.
int find_from(const Lines& lines, const std::string& part, int from = 0) {
  for (int i = std::max(from, 0); i < static_cast<int>(lines.size()); ++i)
    if (lines[i].find(part) != std::string::npos) return i;
  return -1;
}

// The values a settings key was written with, in order.
std::vector<long> writes_of(const Lines& lines, const std::string& key) {
  std::vector<long> values;
  const std::string head = "\"type\":\"setting\",\"key\":\"" + key + "\",\"value\":";
  for (const auto& l : lines)
    if (auto at = l.find(head); at != std::string::npos) values.push_back(std::stol(l.substr(at + head.size())));
  return values;
}

std::string press(const std::string& operation) { return "\"type\":\"autopilot\",\"press\":\"" + operation + "\""; }

std::string outcome(const char* result, int level) {
  return "\"type\":\"outcome\",\"outcome\":\"" + std::string(result) + "\",\"level\":" + std::to_string(level) + "}";
}

testing_support::GameRun play_level(const std::string& data, int level, int vehicle = 0) {
  return run_game({"--headless", "--data-dir", data, "--level", std::to_string(level), "--vehicle",
                   std::to_string(vehicle), "--autopilot", "--autopilot-levels", "1", "--run-for", "600", "--events",
                   "-"});
}

struct LevelCase {
  int level;
  const char* goal;     // the tag of the volume that ends the level
  const char* payment;  // the payment operation of its panel, or nullptr
  const char* pass;     // the operation that passes that panel without paying
};

const LevelCase kLevels[] = {
    {0, "com", nullptr, nullptr},      {1, "com", nullptr, nullptr},     {2, "com2", "paymoney", "Continuel3"},
    {3, "com3", nullptr, nullptr},     {4, "com4", "coml5", "Continue"}, {5, "com", nullptr, nullptr},
    {6, "com", nullptr, nullptr},      {7, "com", "coml8", "Continue"},  {8, "com", nullptr, nullptr},
    {9, "com4", "coml10", "Continue"},
};

TEST(Autopilot, CompletesEveryLevelFromAFreshStartPassingThePaymentsItCannotPay) {
  std::vector<std::future<testing_support::GameRun>> runs;
  std::vector<std::filesystem::path> folders;
  for (const LevelCase& c : kLevels) {
    folders.push_back(fresh_folder("level" + std::to_string(c.level)));
    runs.push_back(std::async(std::launch::async, play_level, folders.back().string(), c.level, 0));
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const LevelCase& c = kLevels[i];
    SCOPED_TRACE("level index " + std::to_string(c.level));
    const auto run = runs[i].get();
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Lines lines = run.lines();
    EXPECT_EQ(count_of(lines, outcome("complete", c.level)), 1) << run.out;
    EXPECT_EQ(count_of(lines, "\"type\":\"outcome\""), 1);
    EXPECT_NE(find_from(lines, "\"type\":\"trigger\",\"tag\":\"" + std::string(c.goal) + "\""), -1);
    EXPECT_EQ(count_of(lines, "\"type\":\"hit\""), 0) << "the autopilot keeps clear of the hazards";
    EXPECT_EQ(writes_of(lines, "TotalCash"), std::vector<long>{500}) << "no coins were taken";
    EXPECT_EQ(writes_of(lines, "level" + std::to_string(c.level)), std::vector<long>{1});
    if (c.payment != nullptr) {
      // Refused: the short-of-coins panel is closed, then the point is passed.
      const int tried = find_from(lines, press(c.payment));
      ASSERT_NE(tried, -1);
      const int closed = find_from(lines, "\"path\":\"Canvas/ShortOfCoins/", tried);
      ASSERT_NE(closed, -1);
      EXPECT_NE(find_from(lines, press(c.pass), closed), -1);
    }
    EXPECT_TRUE(run.err.empty()) << run.err;
    std::filesystem::remove_all(folders[i]);
  }
}

TEST(Autopilot, PaysTheTollOnceTheBalanceHoldsTwoHundred) {
  const auto data = fresh_folder("toll");
  const auto first = play_level(data.string(), 4);
  ASSERT_EQ(first.exit_code, 0) << first.err;
  ASSERT_EQ(writes_of(first.lines(), "TotalCash"), std::vector<long>{500});
  const auto again = play_level(data.string(), 4, 2);
  ASSERT_EQ(again.exit_code, 0) << again.err;
  const Lines lines = again.lines();
  EXPECT_EQ(writes_of(lines, "TotalCash"), (std::vector<long>{300, 800}));
  EXPECT_EQ(count_of(lines, press("Continue")), 0);
  EXPECT_EQ(count_of(lines, "Canvas/ShortOfCoins"), 0);
  EXPECT_EQ(count_of(lines, outcome("complete", 4)), 1);
  std::filesystem::remove_all(data);
}

TEST(Autopilot, PlaysAllTenLevelsInOneRunThroughNextAndEndsInTheMainMenu) {
  const auto data = fresh_folder("ten");
  const auto run = run_game(
      {"--headless", "--data-dir", data.string(), "--level", "0", "--autopilot", "--run-for", "3000", "--events", "-"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const Lines lines = run.lines();
  int at = 0;
  for (int level = 0; level < 10; ++level) {
    at = find_from(lines, outcome("complete", level), at);
    ASSERT_NE(at, -1) << "level index " << level << " did not complete in order";
  }
  EXPECT_EQ(count_of(lines, "\"type\":\"outcome\""), 10);
  EXPECT_EQ(count_of(lines, press("Next")), 10);
  EXPECT_EQ(count_of(lines, "\"type\":\"scene\",\"name\":\"GameManager\""), 10);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(find_from(lines, "\"type\":\"scene\",\"name\":\"MainMenu\"", at), -1);
  // With coins in hand every payment point is paid: 10 x 500 less 4 x 200.
  const auto cash = writes_of(lines, "TotalCash");
  ASSERT_FALSE(cash.empty());
  EXPECT_EQ(cash.back(), 4200);
  for (const char* paid : {"paymoney", "coml5", "coml8", "coml10"}) EXPECT_EQ(count_of(lines, press(paid)), 1) << paid;
  EXPECT_EQ(count_of(lines, "Canvas/ShortOfCoins"), 0);
  for (int level = 0; level < 10; ++level)
    EXPECT_EQ(writes_of(lines, "level" + std::to_string(level)), std::vector<long>{1}) << level;
  std::filesystem::remove_all(data);
}

TEST(Autopilot, ALevelOrBusOutOfRangeIsAClearError) {
  for (const auto& args : std::vector<std::vector<std::string>>{{"--level", "10"}, {"--vehicle", "6"}}) {
    auto full = args;
    full.insert(full.begin(), "--headless");
    const auto run = run_game(full);
    EXPECT_NE(run.exit_code, 0) << args[0] << " " << args[1];
    EXPECT_LT(run.exit_code, 128) << "a signal is a crash";
    EXPECT_NE(run.err.find(args[0]), std::string::npos) << run.err;
  }
}

}  // namespace
