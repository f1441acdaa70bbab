// A window opening is not the app going to the background: drawn with the
// graphics card (whose renderer remakes the window) or not, the first seconds
// hear no background and return, and stderr carries no ad error.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/events.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(Window, OpeningItSendsTheAppNeitherToTheBackgroundNorBack) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  for (const std::string renderer : {"--gpu", ""}) {
    const testing_support::TempFolder dir("window_start");
    const auto events_file = dir / "events.jsonl";
    const auto out_file = dir / "out.txt";
    // The graphics driver SDL loads for --gpu and unloads at the end leaves blocks the leak checker can no
    // longer name (an unloaded module): not ours, and this test is about the app events.
    const std::string leak_check = renderer == "--gpu" ? "ASAN_OPTIONS=abort_on_error=1:detect_leaks=0 " : "";
    const std::string command =
        "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy " + leak_check + "LSAN_OPTIONS=suppressions=" +
        BUSLINE_TEST_DATA_DIR "/lsan_desktop.supp:print_suppressions=0 xvfb-run -a -s '-screen 0 1280x720x24' " +
        std::string(BUSLINE_EXECUTABLE) + " " + renderer + " --data-dir " + (dir / "data").string() +
        " --run-for 2 --events " + events_file.string() + " >" + out_file.string() + " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto events = testing_support::Events::parse(testing_support::read_text(events_file));
    EXPECT_TRUE(events.where({{"type", "app"}}).empty()) << renderer;
    EXPECT_EQ(testing_support::read_text(out_file).find("app-open"), std::string::npos)
        << renderer << ": " << testing_support::read_text(out_file);
  }
}

}  // namespace
