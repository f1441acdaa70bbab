// The executable from a fresh data folder: the first and second runs, a run
// stopped early, and the errors a player can meet at start.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/run_game.h"

namespace {

using testing_support::fresh_folder;
using testing_support::run_game;

int count_of(const std::vector<std::string>& lines, const std::string& part) {
  int n = 0;
  for (const auto& l : lines) n += l.find(part) != std::string::npos;
  return n;
}

TEST(Startup, FirstRunGoesToTheProfileAtSixSecondsAndTheSecondToTheMainMenu) {
  const auto data = fresh_folder("startup");
  const auto first = run_game({"--headless", "--data-dir", data.string(), "--run-for", "7", "--events", "-"});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  const auto lines = first.lines();
  EXPECT_EQ(count_of(lines, "{\"t\":6,\"frame\":360,\"type\":\"scene\",\"name\":\"UserProfile\"}"), 1) << first.out;
  EXPECT_EQ(count_of(lines, "\"type\":\"setting\",\"key\":\"firsttime\",\"value\":1}"), 1) << first.out;

  const auto second = run_game({"--headless", "--data-dir", data.string(), "--run-for", "7", "--events", "-"});
  ASSERT_EQ(second.exit_code, 0) << second.err;
  EXPECT_EQ(count_of(second.lines(), "{\"t\":6,\"frame\":360,\"type\":\"scene\",\"name\":\"MainMenu\"}"), 1)
      << second.out;
  EXPECT_EQ(count_of(second.lines(), "\"type\":\"setting\""), 0) << second.out;
  std::filesystem::remove_all(data);
}

TEST(Startup, ARunStoppedBeforeSixSecondsWritesNothing) {
  const auto data = fresh_folder("early");
  const auto early = run_game({"--headless", "--data-dir", data.string(), "--run-for", "5.5", "--events", "-"});
  ASSERT_EQ(early.exit_code, 0) << early.err;
  EXPECT_EQ(count_of(early.lines(), "\"type\":\"setting\""), 0);
  EXPECT_EQ(count_of(early.lines(), "\"type\":\"scene\",\"name\":\"Splash\""), 1);
  const auto next = run_game({"--headless", "--data-dir", data.string(), "--run-for", "7", "--events", "-"});
  EXPECT_EQ(count_of(next.lines(), "\"name\":\"UserProfile\""), 1) << next.out;
  std::filesystem::remove_all(data);
}

TEST(Startup, AnUnusableDataFolderIsAClearErrorNotACrash) {
  const auto dir = fresh_folder("blocked");
  const auto blocker = dir / "not-a-folder";
  { std::ofstream(blocker) << "x"; }
  const auto run = run_game({"--headless", "--data-dir", (blocker / "data").string(), "--run-for", "1"});
  EXPECT_NE(run.exit_code, 0);
  EXPECT_LT(run.exit_code, 128) << "a signal is a crash";
  EXPECT_NE(run.err.find((blocker / "data").string()), std::string::npos) << run.err;
  std::filesystem::remove_all(dir);
}

TEST(Startup, ABadOptionIsAUsageErrorWithExitCodeTwo) {
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--no-such-option"}, {"--run-for", "soon"}, {"--run-for", "-3"}, {"--level", "12"}}) {
    const auto run = run_game(args);
    EXPECT_EQ(run.exit_code, 2) << args[0];
    EXPECT_FALSE(run.err.empty()) << args[0];
  }
}

TEST(Startup, HelpListsTheOptions) {
  const auto run = run_game({"--help"});
  EXPECT_EQ(run.exit_code, 0);
  for (const char* option : {"--headless", "--data-dir", "--run-for", "--events"})
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

TEST(Startup, WithoutADisplayAWindowedRunSaysToUseHeadlessAndFails) {
  const auto data = fresh_folder("windowless");
  const auto run =
      run_game({"--data-dir", data.string(), "--run-for", "0.5"},
               {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}});
  EXPECT_EQ(run.exit_code, 5);
  EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
  std::filesystem::remove_all(data);
}

}  // namespace
