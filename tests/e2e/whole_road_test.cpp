// The whole road, as a player meets it, played headless by the autopilot from
// an empty data folder with every ad request failing: consent, splash,
// profile, menu, garage, level selection, the ten levels, the garage again
// (a bus bought), one more level, and the way out through the exit panel.
// Then a second start on the same folder.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/storage/settings_store.h"
#include "tests/support/run_game.h"

namespace {

using nlohmann::json;
using testing_support::run_game;
using testing_support::TempFolder;

std::vector<json> events_of(const testing_support::GameRun& run) { return run.events().all(); }

// Keeps the order and the repeats, so a scene loaded ten times in a row gives ten entries.
std::vector<std::string> scenes_of(const std::vector<json>& events) {
  std::vector<std::string> scenes;
  for (const auto& e : events)
    if (e["type"] == "scene") scenes.push_back(e["name"]);
  return scenes;
}

// Frames from the first autopilot press of `operation` to the next load of `scene`.
long long frames_from_press_to_scene(const std::vector<json>& events, const std::string& operation,
                                     const std::string& scene) {
  // -1 stands for "not pressed yet". Loads of the scene before the press are passed over, and
  // later presses do not move the start. A press at frame 500 and the load at frame 620 give 120.
  long long pressed = -1;
  for (const auto& e : events) {
    if (pressed < 0 && e["type"] == "autopilot" && e["press"] == operation) pressed = e["frame"];
    if (pressed >= 0 && e["type"] == "scene" && e["name"] == scene) return e["frame"].get<long long>() - pressed;
  }
  // Also -1 when the press or the load never came, which no expected wait can equal.
  return -1;
}

// The long run is played once and shared by all tests of the suite. They read its events and its
// data folder, so a test that starts the game on that folder again must leave the stored values as
// they were.
class WholeRoad : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder("whole_road");
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // before the game reads it.
    std::ofstream(*folder_ / "ads.json") << R"({"fill_rate": 0})";
    // The 5000 seconds are a limit; the autopilot is expected to leave through the exit panel.
    // Nothing is asserted here, so the tests that depend on a good run check its exit code
    // themselves.
    first_ = new testing_support::GameRun(
        run_game({"--headless", "--data-dir", (*folder_ / "data").string(), "--ads-config",
                  (*folder_ / "ads.json").string(), "--autopilot", "--run-for", "5000", "--events", "-"}));
  }
  static void TearDownTestSuite() {
    delete first_;
    delete folder_;
  }
  // GoogleTest builds a new fixture object for each test, so what they share has to be static.
  static TempFolder* folder_;
  static testing_support::GameRun* first_;
};

TempFolder* WholeRoad::folder_ = nullptr;
testing_support::GameRun* WholeRoad::first_ = nullptr;

TEST_F(WholeRoad, GoesFromTheFirstScreenThroughTenLevelsAndAnotherBusToTheExit) {
  ASSERT_EQ(first_->exit_code, 0) << first_->err;
  std::vector<std::string> expected = {"Splash", "UserProfile", "MainMenu", "Garage", "LevelSelection"};
  // Every level loads the same scene, so ten levels show as ten "GameManager" entries in a row.
  for (int level = 0; level < 10; ++level) expected.push_back("GameManager");
  for (const char* scene : {"MainMenu", "Garage", "LevelSelection", "GameManager", "MainMenu"})
    expected.push_back(scene);
  const auto events = events_of(*first_);
  EXPECT_EQ(scenes_of(events), expected);
  // Overwritten by each press, so it ends as the final one. It stays empty, and the test fails, if
  // the autopilot pressed nothing.
  std::string last_press;
  for (const auto& e : events)
    if (e["type"] == "autopilot") last_press = e["press"];
  EXPECT_EQ(last_press, "exityes");
}

TEST_F(WholeRoad, EachScreenHandsOverOnTheFrameItsWaitsGive) {
  const auto events = events_of(*first_);
  // Waits are written as seconds times 60 frames, here 360. They are exact, so a change of a
  // single frame fails.
  EXPECT_EQ(frames_from_press_to_scene(events, "Next", "MainMenu"), 6 * 60);
  EXPECT_EQ(frames_from_press_to_scene(events, "play1", "Garage"), 2 * 60);
  // 2 s, then 0.01 s, which ends in the frame after.
  EXPECT_EQ(frames_from_press_to_scene(events, "SelectVehicle", "LevelSelection"), 2 * 60 + 1);
  EXPECT_EQ(frames_from_press_to_scene(events, "Game", "GameManager"), 5 * 60);
}

TEST_F(WholeRoad, KeepsTheProfileTheLevelsAndTheBusBoughtWithItsPrice) {
  // Opened after the game has exited, so this reads what really reached the disk. The callback
  // drops the messages it is given.
  auto store = engine::SettingsStore::open(*folder_ / "data", [](const std::string&) {});
  EXPECT_EQ(store->get_string("playername"), "Autopilot");
  EXPECT_TRUE(store->has_key("avatar"));
  for (int n = 0; n < 10; ++n) EXPECT_EQ(store->get_int("level" + std::to_string(n)), 1) << n;
  EXPECT_EQ(store->get_int("Vehicle1"), 1);

  // The purchase takes the price from the balance in the same moment.
  const auto events = events_of(*first_);
  // The purchase is the TotalCash write directly followed by a Vehicle1 write, and the balance
  // before it is the TotalCash write preceding that one. Writes of 1500, then 500, then Vehicle1
  // give 1500 - 500 = 1000. Another setting written between the two would hide the purchase.
  long long balance_before = -1, balance_after = -1;
  // Stops one early because events[i + 1] is read. Adding on the left avoids the wrap that size()
  // - 1 would have on an empty list.
  for (std::size_t i = 0; i + 1 < events.size(); ++i) {
    const json& e = events[i];
    if (e["type"] == "setting" && e["key"] == "TotalCash") {
      const json& next = events[i + 1];
      if (next["type"] == "setting" && next["key"] == "Vehicle1") {
        balance_after = e["value"];
        break;
      }
      balance_before = e["value"];
    }
  }
  EXPECT_EQ(balance_before - balance_after, 1000);
}

TEST_F(WholeRoad, ASecondStartGoesStraightToTheMenuWithWhatTheFirstEarned) {
  ASSERT_EQ(first_->exit_code, 0) << first_->err;
  const auto data = *folder_ / "data";
  std::int32_t coins = 0;
  {
    // The inner block ends this store's life before the second game opens the same folder.
    auto store = engine::SettingsStore::open(data, [](const std::string&) {});
    coins = store->get_int("TotalCash");
  }
  // Without --autopilot nothing is pressed, so no play can change the balance compared below.
  const auto second = run_game({"--headless", "--data-dir", data.string(), "--ads-config",
                                (*folder_ / "ads.json").string(), "--run-for", "7", "--events", "-"});
  ASSERT_EQ(second.exit_code, 0) << second.err;
  const auto events = events_of(second);
  ASSERT_EQ(scenes_of(events), (std::vector<std::string>{"Splash", "MainMenu"}));
  for (const auto& e : events) {
    if (e["type"] == "scene" && e["name"] == "MainMenu") {
      EXPECT_EQ(e["frame"], 6 * 60);
    }
    // The type is compared first because "key" is looked up in a const object, where nlohmann's
    // operator[] must not be given a missing key.
    EXPECT_FALSE(e["type"] == "setting" && e["key"] == "firsttime");
  }
  auto store = engine::SettingsStore::open(data, [](const std::string&) {});
  EXPECT_EQ(store->get_int("TotalCash"), coins);
  EXPECT_EQ(store->get_string("playername"), "Autopilot");
  EXPECT_EQ(store->get_int("Vehicle1"), 1);
}

}  // namespace
