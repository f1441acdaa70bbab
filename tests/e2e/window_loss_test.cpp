// A window that goes away under the game ends the run the clean way: the
// window destroyed by another program (exit 0, as closing it) or the X
// server gone (exit 5, no display), each with its closing line, the event
// log complete and the settings store closed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/events.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_folder.h"

namespace {

struct Loss {
  const char* what;
  const char* act;  // shell: what happens to the window ($game, $server, $window)
  int exit_code;
  const char* message;
};

void PrintTo(const Loss& loss, std::ostream* out) { *out << loss.what; }

class WindowLoss : public ::testing::TestWithParam<Loss> {};

TEST_P(WindowLoss, EndsTheRunTheCleanWay) {
  if (std::system("command -v Xvfb >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "Xvfb and xdotool are not installed (scripts/setup)";
  const Loss& loss = GetParam();
  const testing_support::TempFolder dir("window_loss");
  const auto log = dir / "events.jsonl";
  // An X server of its own on a free display, the game in a window on it,
  // then the loss once the window is there.
  const std::string script =
      "Xvfb -displayfd 3 -screen 0 1280x720x24 3>" + (dir / "display").string() + " 2>/dev/null & server=$!; " +
      "for i in $(seq 100); do [ -s " + (dir / "display").string() + " ] && break; sleep 0.05; done; " +
      "export DISPLAY=:$(cat " + (dir / "display").string() + "); " +
      "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=" BUSLINE_TEST_DATA_DIR
      "/lsan_desktop.supp:print_suppressions=0 " BUSLINE_EXECUTABLE " --data-dir " +
      (dir / "data").string() + " --events " + log.string() + " 2>" + (dir / "err.txt").string() + " & game=$!; " +
      "for i in $(seq 100); do window=$(xdotool search --name 'Bus Line' 2>/dev/null | head -1); " +
      "[ -n \"$window\" ] && break; sleep 0.05; done; sleep 1; " + loss.act + "; " + "wait $game; echo $? >" +
      (dir / "rc").string() + "; kill $server 2>/dev/null; wait";
  std::ofstream(dir / "run.sh") << script << "\n";
  ASSERT_EQ(std::system(("bash " + (dir / "run.sh").string()).c_str()), 0) << script;
  EXPECT_EQ(std::stoi(testing_support::read_text(dir / "rc")), loss.exit_code)
      << testing_support::read_text(dir / "err.txt");
  const std::string text = testing_support::read_text(log);
  ASSERT_TRUE(text.ends_with("\n")) << "the last line is whole";
  const auto events = testing_support::Events::parse(text);
  ASSERT_FALSE(events.empty());
  EXPECT_TRUE(testing_support::carries(events.all().back(), {{"type", "diagnostic"}})) << events.all().back();
  EXPECT_NE(events.all().back().value("message", "").find(loss.message), std::string::npos) << events.all().back();
  EXPECT_FALSE(std::filesystem::exists(dir / "data" / "settings.db-wal")) << "the store was closed";
}

INSTANTIATE_TEST_SUITE_P(
    Window, WindowLoss,
    ::testing::Values(Loss{"destroyed", "xdotool windowclose $window", 0, "destroyed by another program"},
                      Loss{"display gone", "kill -9 $server", 5, "connection to the display was lost"}),
    [](const ::testing::TestParamInfo<Loss>& info) {
      return std::string(info.param.exit_code == 0 ? "Destroyed" : "DisplayGone");
    });

}  // namespace
