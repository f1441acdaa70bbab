// A window without vsync keeps to its frame cap: the count of frames over a
// stretch of real time never passes it by more than the frame pacer's
// catching up allows.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/events.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(Window, WithoutVsyncKeepsToTheFrameCap) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const testing_support::TempFolder dir("frame_cap");
  const auto events_file = dir / "events.jsonl";
  const std::string command =
      "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=" BUSLINE_TEST_DATA_DIR
      "/lsan_desktop.supp:print_suppressions=0 xvfb-run -a -s '-screen 0 1280x720x24' " +
      std::string(BUSLINE_EXECUTABLE) + " --data-dir " + (dir / "data").string() +
      " --no-vsync --frame-cap 10 --run-for 6 --events " + events_file.string() +
      " --screenshot-at 1:" + (dir / "a.png").string() + " --screenshot-at 5:" + (dir / "b.png").string() + " >" +
      (dir / "out.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(events_file);
  std::stringstream text;
  text << in.rdbuf();
  const auto shots = testing_support::Events::parse(text.str()).where({{"type", "screenshot"}});
  ASSERT_EQ(shots.size(), 2u) << text.str();
  const int frames = shots[1]["frame"].get<int>() - shots[0]["frame"].get<int>();
  const double seconds = shots[1]["t"].get<double>() - shots[0]["t"].get<double>();
  // Ten a second over four seconds. The stretch starts at a frame, which may
  // be up to three frames late (a machine under load): the pacer then runs
  // the next ones back to back to keep its schedule, so up to three more
  // fall into the stretch than its length says. Without the cap, or at 12 a
  // second, there would be more than those three.
  EXPECT_LE(frames, std::lround(10 * seconds) + 3) << frames << " frames in " << seconds << " s";
  EXPECT_GE(frames, static_cast<int>(7 * seconds)) << frames << " frames in " << seconds << " s";
}

}  // namespace
