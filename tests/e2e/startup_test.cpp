// The executable from a fresh data folder: the first and second runs, a run
// stopped early, and the errors a player can meet at start.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tests/support/run_game.h"

namespace {

using testing_support::run_game;
using testing_support::TempFolder;

TEST(Startup, FirstRunGoesToTheProfileAtSixSecondsAndTheSecondToTheMainMenu) {
  const TempFolder data("startup");
  // Both runs use the same folder, and what the first leaves there is the only difference between
  // them.
  const auto first = run_game({"--headless", "--data-dir", data.string(), "--run-for", "7", "--events", "-"});
  ASSERT_EQ(first.exit_code, 0) << first.err;
  const auto events = first.events();
  // All four fields must match in one event: 6 s at 60 frames a second is frame 360.
  EXPECT_EQ(events.count({{"t", 6}, {"frame", 360}, {"type", "scene"}, {"name", "UserProfile"}}), 1) << first.out;
  EXPECT_EQ(events.count({{"type", "setting"}, {"key", "firsttime"}, {"value", 1}}), 1) << first.out;

  // The stored "firsttime" value is now found, so the same options lead to the menu instead of the
  // profile.
  const auto second = run_game({"--headless", "--data-dir", data.string(), "--run-for", "7", "--events", "-"});
  ASSERT_EQ(second.exit_code, 0) << second.err;
  EXPECT_EQ(second.events().count({{"t", 6}, {"frame", 360}, {"type", "scene"}, {"name", "MainMenu"}}), 1)
      << second.out;
  // No key is given, so a write of any setting counts. The second start must leave the store as it
  // was.
  EXPECT_EQ(second.events().count({{"type", "setting"}}), 0) << second.out;
}

TEST(Startup, ARunStoppedBeforeSixSecondsWritesNothing) {
  const TempFolder data("early");
  // Half a second short of the handover at 6 s, the point at which the first-run mark would be
  // written.
  const auto early = run_game({"--headless", "--data-dir", data.string(), "--run-for", "5.5", "--events", "-"});
  ASSERT_EQ(early.exit_code, 0) << early.err;
  EXPECT_EQ(early.events().count({{"type", "setting"}}), 0);
  EXPECT_EQ(early.events().count({{"type", "scene"}, {"name", "Splash"}}), 1);
  // The folder has been used once but holds no mark, so this run must still be treated as the
  // first.
  const auto next = run_game({"--headless", "--data-dir", data.string(), "--run-for", "7", "--events", "-"});
  EXPECT_EQ(next.events().count({{"type", "scene"}, {"name", "UserProfile"}}), 1) << next.out;
}

TEST(Startup, AnUnusableDataFolderIsAClearErrorNotACrash) {
  const TempFolder dir("blocked");
  const auto blocker = dir / "not-a-folder";
  { std::ofstream(blocker) << "x"; }
  // A regular file stands where a parent folder is needed, so creating "data" under it fails
  // whatever rights the user has, root included. A folder with its permissions removed would not
  // stop root.
  const auto run = run_game({"--headless", "--data-dir", (blocker / "data").string(), "--run-for", "1"});
  EXPECT_NE(run.exit_code, 0);
  EXPECT_LT(run.exit_code, 128) << "a signal is a crash";
  EXPECT_NE(run.err.find((blocker / "data").string()), std::string::npos) << run.err;
}

TEST(Startup, ABadOptionIsAUsageErrorWithExitCodeTwo) {
  // One case for each kind of mistake: an unknown name, a value that is no number, a negative
  // duration and a level number out of range.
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
  const TempFolder data("windowless");
  // nullopt removes a variable instead of setting it to an empty text. SDL_VIDEODRIVER has to go
  // as well: a driver named there, such as "dummy", could let the run start without a display.
  const auto run =
      run_game({"--data-dir", data.string(), "--run-for", "0.5"},
               {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"SDL_VIDEODRIVER", std::nullopt}});
  EXPECT_EQ(run.exit_code, 5);
  EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
}

// SDL looks for a Wayland session first; without a runtime folder the Wayland
// library complained on stderr before the game's own line.
TEST(Startup, WithoutADisplayOrRuntimeFolderStderrHasTheGamesLineAlone) {
  const TempFolder data("windowless");
  const auto run =
      run_game({"--data-dir", data.string(), "--run-for", "0.5", "--events", "-"}, {{"DISPLAY", std::nullopt},
                                                                                    {"WAYLAND_DISPLAY", std::nullopt},
                                                                                    {"SDL_VIDEODRIVER", std::nullopt},
                                                                                    {"XDG_RUNTIME_DIR", std::nullopt}});
  EXPECT_EQ(run.exit_code, 5);
  EXPECT_TRUE(run.err.starts_with("busline: no display")) << run.err;
  // Together with the prefix checked above, a single newline means that nothing else was printed
  // before or after the game's line.
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  // Only asks whether the Wayland library can be loaded on this machine, so the handle is closed
  // at once. Where it is absent there is no complaint to look for, and the rest is skipped.
  if (void* wayland = dlopen("libwayland-client.so.0", RTLD_NOW)) {
    dlclose(wayland);
    // The type is tested first, so "message" is read from diagnostics only and not from events
    // that may lack it.
    const int kept = run.events().count_if([](const testing_support::Event& e) {
      return testing_support::carries(e, {{"type", "diagnostic"}, {"level", "debug"}}) &&
             e["message"].get<std::string>().find("XDG_RUNTIME_DIR") != std::string::npos;
    });
    // Exactly one: the complaint is moved from stderr to the log, neither lost nor repeated.
    EXPECT_EQ(kept, 1) << "the Wayland library's line as a debug diagnostic in the event log:\n" << run.out;
  }
}

}  // namespace
