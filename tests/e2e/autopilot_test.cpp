// The real executable plays the gameplay scene headless by itself: every level
// on its own from a fresh data folder (no coins: each payment is refused and
// passed), a level played again with coins (paid), and all ten levels in one
// run through Next, ending in the main menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>
#include <vector>

#include "tests/support/run_game.h"

namespace {

using testing_support::Event;
using testing_support::Events;
using testing_support::run_game;
using testing_support::TempFolder;
using testing_support::text_starts_with;

// The values a settings key was written with, in order.
std::vector<nlohmann::json> writes_of(const Events& events, const std::string& key) {
  return events.values({{"type", "setting"}, {"key", key}}, "value");
}
using Writes = std::vector<nlohmann::json>;

testing_support::Fields press(const std::string& operation) { return {{"type", "autopilot"}, {"press", operation}}; }

testing_support::Fields outcome(const char* result, int level) {
  return {{"type", "outcome"}, {"outcome", result}, {"level", level}};
}

// A control of the short-of-coins panel was pressed.
bool short_of_coins(const Event& e) { return text_starts_with(e, "path", "Canvas/ShortOfCoins"); }

// The volumes that are goals: guidance moves on to the next only when one fired.
bool goal_trigger(const Event& e) {
  static const std::vector<std::string> kGoalTags{"Pick", "toll", "toll1", "bridge", "com", "com2", "com3", "com4"};
  return e.value("type", "") == "trigger" &&
         std::find(kGoalTags.begin(), kGoalTags.end(), e.value("tag", "")) != kGoalTags.end();
}

// Once the guidance names a goal, every "bus" line up to the outcome names
// it until a goal's trigger fired: then the next goal, or none after the last
// (a level may end a while after its last goal).
testing::AssertionResult guidance_keeps_its_goal(const Events& events) {
  const int outcome = events.find({{"type", "outcome"}});
  if (outcome == -1) return testing::AssertionFailure() << "no outcome";
  std::string shown;
  int since = 0;
  for (int i = 0; i < outcome; ++i) {
    const Event& e = events[static_cast<std::size_t>(i)];
    if (e.value("type", "") != "bus") continue;
    const std::string goal = e.value("goal", "");
    if (!shown.empty() && goal != shown) {
      bool fired = false;
      for (int k = since; k < i; ++k) fired = fired || goal_trigger(events[static_cast<std::size_t>(k)]);
      if (!fired) return testing::AssertionFailure() << "left " << shown << " with no trigger, at " << e.dump();
      if (goal.empty()) return testing::AssertionSuccess();  // the last goal reached
    }
    shown = goal;
    since = i;
  }
  if (shown.empty()) return testing::AssertionFailure() << "no goal was ever shown";
  return testing::AssertionSuccess();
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
  std::vector<TempFolder> folders;
  for (const LevelCase& c : kLevels) {
    folders.emplace_back("level" + std::to_string(c.level));
    runs.push_back(std::async(std::launch::async, play_level, folders.back().string(), c.level, 0));
  }
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const LevelCase& c = kLevels[i];
    SCOPED_TRACE("level index " + std::to_string(c.level));
    const auto run = runs[i].get();
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Events events = run.events();
    EXPECT_EQ(events.count(outcome("complete", c.level)), 1) << run.out;
    EXPECT_EQ(events.count({{"type", "outcome"}}), 1);
    EXPECT_NE(events.find({{"type", "trigger"}, {"tag", c.goal}}), -1);
    EXPECT_EQ(events.count({{"type", "hit"}}), 0) << "the autopilot keeps clear of the hazards";
    EXPECT_TRUE(guidance_keeps_its_goal(events));
    EXPECT_EQ(writes_of(events, "TotalCash"), Writes{500}) << "no coins were taken";
    EXPECT_EQ(writes_of(events, "level" + std::to_string(c.level)), Writes{1});
    if (c.payment != nullptr) {
      // Refused: the short-of-coins panel is closed, then the point is passed.
      const int tried = events.find(press(c.payment));
      ASSERT_NE(tried, -1);
      const int closed = events.find_if(short_of_coins, tried);
      ASSERT_NE(closed, -1);
      EXPECT_NE(events.find(press(c.pass), closed), -1);
    }
    EXPECT_TRUE(run.err.empty()) << run.err;
  }
}

TEST(Autopilot, PaysTheTollOnceTheBalanceHoldsTwoHundred) {
  const TempFolder data("toll");
  const auto first = play_level(data.string(), 4);
  ASSERT_EQ(first.exit_code, 0) << first.err;
  ASSERT_EQ(writes_of(first.events(), "TotalCash"), Writes{500});
  const auto again = play_level(data.string(), 4, 2);
  ASSERT_EQ(again.exit_code, 0) << again.err;
  const Events events = again.events();
  EXPECT_EQ(writes_of(events, "TotalCash"), (Writes{300, 800}));
  EXPECT_EQ(events.count(press("Continue")), 0);
  EXPECT_EQ(events.count_if(short_of_coins), 0);
  EXPECT_EQ(events.count(outcome("complete", 4)), 1);
}

TEST(Autopilot, PlaysAllTenLevelsInOneRunThroughNextAndEndsInTheMainMenu) {
  const TempFolder data("ten");
  const auto run = run_game(
      {"--headless", "--data-dir", data.string(), "--level", "0", "--autopilot", "--run-for", "3000", "--events", "-"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const Events events = run.events();
  int at = 0;
  for (int level = 0; level < 10; ++level) {
    at = events.find(outcome("complete", level), at);
    ASSERT_NE(at, -1) << "level index " << level << " did not complete in order";
  }
  EXPECT_EQ(events.count({{"type", "outcome"}}), 10);
  EXPECT_EQ(events.count(press("Next")), 10);
  EXPECT_EQ(events.count({{"type", "scene"}, {"name", "GameManager"}}), 10);
  ASSERT_FALSE(events.empty());
  EXPECT_NE(events.find({{"type", "scene"}, {"name", "MainMenu"}}, at), -1);
  // With coins in hand every payment point is paid: 10 x 500 less 4 x 200.
  const auto cash = writes_of(events, "TotalCash");
  ASSERT_FALSE(cash.empty());
  EXPECT_EQ(cash.back(), 4200);
  for (const char* paid : {"paymoney", "coml5", "coml8", "coml10"}) EXPECT_EQ(events.count(press(paid)), 1) << paid;
  EXPECT_EQ(events.count_if(short_of_coins), 0);
  for (int level = 0; level < 10; ++level)
    EXPECT_EQ(writes_of(events, "level" + std::to_string(level)), Writes{1}) << level;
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
