// The desktop window under an X server and a window manager of its own: F11
// and Alt+Enter switch fullscreen, the layout follows, the choice is kept for
// the next start, and the first window fits the screen with its title bar.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/events.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::read_text;

// What the window manager and X said about the game's window.
struct Seen {
  int w = 0, h = 0;                              // the window's inside
  int left = 0, right = 0, top = 0, bottom = 0;  // its frame
  bool fullscreen = false;
};

struct WindowRun {
  int exit_code = -1;
  Seen at_start, after_key;
  int shot_w = 0, shot_h = 0;  // the layout's size: the frame the game drew
  testing_support::Events events;
  std::string err;
};

Seen parse_seen(const std::string& line) {
  Seen s;
  std::istringstream in(line);
  std::string state;
  in >> s.w >> s.h >> s.left >> s.right >> s.top >> s.bottom >> state;
  s.fullscreen = state == "full";
  return s;
}

// A PNG's size, from its header.
std::pair<int, int> png_size(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char head[24] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return {0, 0};
  auto at = [&](int i) { return (head[i] << 24) | (head[i + 1] << 16) | (head[i + 2] << 8) | head[i + 3]; };
  return {at(16), at(20)};
}

bool have_tools() {
  return std::system(
             "for tool in Xvfb xdotool openbox xprop xwininfo; do command -v $tool >/dev/null || exit 1; done") == 0;
}

// One run of the game on a screen of `screen` ("1600x900") with openbox, its
// data in `data`, no consent form. Once the splash has handed over (6 s) and
// the window manager has framed the window, the window is looked at when it
// has settled, `key` (xdotool's name; empty: none) pressed (Return there
// would press NEXT on the profile or PLAY on the menu) and the window looked
// at again once it changed and settled. The game photographs its frame every
// two seconds; two photographs after the last look the window manager closes
// it (Alt+F4), and the last photograph is the frame the game drew then.
// Every wait is for what is looked at, with a generous time limit: a machine
// under load (CI, the sanitizer build) takes seconds for what usually takes
// milliseconds.
WindowRun run_in_window(const testing_support::TempFolder& dir, const std::string& name, const std::string& screen,
                        const fs::path& data, const std::string& key) {
  const std::string d = dir.string();
  const std::string report = d + "/" + name + ".seen";
  const std::string events = d + "/" + name + ".jsonl";
  std::ofstream(d + "/ads.json") << R"({"consent": {"form": "not_required"}})"
                                 << "\n";
  std::string shots;
  for (int at = 8; at < 60; at += 2) shots += " --screenshot-at " + std::to_string(at) + ":" + d + "/" + name + ".png";
  // Within `1` seconds: `2` (a command) succeeds.
  const std::string within =
      "within() { local end=$((SECONDS + $1)); until eval \"$2\"; do "
      "[ $SECONDS -ge $end ] && return 1; sleep 0.05; done; }; ";
  const std::string script =
      within + "Xvfb -displayfd 3 -screen 0 " + screen + "x24 3>" + d + "/display 2>/dev/null & server=$!; " +
      "within 30 '[ -s " + d + "/display ]'; " + "export DISPLAY=:$(cat " + d + "/display); rm " + d + "/display; " +
      // A window mapped while openbox is still starting may never be shown
      // or framed: it says it is ready by naming its desktops.
      "openbox >/dev/null 2>&1 & wm=$!; "
      "within 60 'xprop -root _NET_NUMBER_OF_DESKTOPS 2>/dev/null | grep -q ='; sleep 0.5; " +
      "env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy LSAN_OPTIONS=suppressions=" BUSLINE_TEST_DATA_DIR
      "/lsan_desktop.supp:print_suppressions=0 timeout -s KILL 120 " BUSLINE_EXECUTABLE " --data-dir " +
      data.string() + " --ads-config " + d + "/ads.json --run-for 60" + shots + " --events " + events + " 2>" + d +
      "/" + name + ".err & game=$!; " +
      "within 60 'window=$(xdotool search --onlyvisible --name \"Bus Line\" 2>/dev/null | head -1); "
      "[ -n \"$window\" ]'; " +
      "within 60 'grep -q -E \"UserProfile|MainMenu\" " + events + " 2>/dev/null'; " +
      "within 30 'xprop -id $window _NET_FRAME_EXTENTS 2>/dev/null | grep -q ='; " +
      "seen() { xwininfo -id $window | awk '/Width:/{w=$2} /Height:/{h=$2} END{printf \"%s %s \", w, h}'; "
      "xprop -id $window _NET_FRAME_EXTENTS | tr -dc '0-9 ' | awk '{printf \"%s %s %s %s \", $1, $2, $3, $4}'; "
      "xprop -id $window _NET_WM_STATE | grep -q FULLSCREEN && echo full || echo windowed; }; " +
      // Settled: the same twice, half a second apart (the window manager
      // and the game's fitting move it in steps).
      "settled() { local last now; last=$(seen); for i in $(seq 60); do sleep 0.5; now=$(seen); "
      "[ \"$now\" = \"$last\" ] && break; last=$now; done; echo \"$now\"; }; " +
      "settled >" + report + "; before=$(tail -1 " + report + "); " +
      "xdotool windowfocus --sync $window 2>/dev/null; " +
      (key.empty()
           ? std::string()
           : "xdotool key " + key + "; within 30 '[ \"$(seen)\" != \"$before\" ]'; settled >>" + report + "; ") +
      // Two more photographs: the second is surely of a frame drawn after the look.
      "shots() { grep -c '\"type\":\"screenshot\"' " + events + "; }; n=$(shots); " +
      "within 60 '[ $(shots) -ge $((n + 2)) ]'; xdotool key alt+F4; wait $game; echo $? >" + d + "/" + name +
      ".rc; kill $wm $server 2>/dev/null; wait";
  std::ofstream(d + "/" + name + ".sh") << script << "\n";
  WindowRun run;
  if (std::system(("bash " + d + "/" + name + ".sh").c_str()) != 0) return run;
  std::istringstream seen(read_text(report));
  std::string line;
  if (std::getline(seen, line)) run.at_start = parse_seen(line);
  if (std::getline(seen, line)) run.after_key = parse_seen(line);
  run.exit_code = std::stoi("0" + read_text(d + "/" + name + ".rc"));
  run.events = testing_support::Events::parse(read_text(d + "/" + name + ".jsonl"));
  std::tie(run.shot_w, run.shot_h) = png_size(d + "/" + name + ".png");
  run.err = read_text(d + "/" + name + ".err");
  return run;
}

bool kept(const WindowRun& run, int value) {
  return run.events.count({{"type", "setting"}, {"key", "window.fullscreen"}, {"value", value}}) == 1;
}

TEST(WindowFullscreen, F11AndAltEnterSwitchItTheLayoutFollowsAndTheChoiceIsKept) {
  if (!have_tools()) GTEST_SKIP() << "Xvfb, xdotool, openbox or x11-utils is not installed (scripts/setup)";
  const testing_support::TempFolder dir("window_fullscreen");
  const fs::path data = dir / "data";

  const WindowRun first = run_in_window(dir, "first", "1600x900", data, "F11");
  ASSERT_EQ(first.exit_code, 0) << first.err;
  EXPECT_FALSE(first.at_start.fullscreen);
  EXPECT_EQ(first.at_start.w, 1280);
  EXPECT_EQ(first.at_start.h, 720);
  EXPECT_TRUE(first.after_key.fullscreen) << "F11";
  EXPECT_EQ(first.after_key.w, 1600);
  EXPECT_EQ(first.after_key.h, 900);
  EXPECT_EQ(first.shot_w, 1600) << "the layout follows the screen";
  EXPECT_EQ(first.shot_h, 900);
  EXPECT_TRUE(kept(first, 1)) << "the choice goes to the settings store";
  EXPECT_EQ(first.events.count({{"type", "click"}}), 0) << "F11 pressed nothing in the game";

  // The next start opens fullscreen; Alt+Enter goes back to the window and
  // is not the game's Return, which would press PLAY on the menu.
  const WindowRun second = run_in_window(dir, "second", "1600x900", data, "alt+Return");
  ASSERT_EQ(second.exit_code, 0) << second.err;
  EXPECT_TRUE(second.at_start.fullscreen) << "kept from the first run";
  EXPECT_EQ(second.at_start.w, 1600);
  EXPECT_FALSE(second.after_key.fullscreen) << "Alt+Enter";
  EXPECT_EQ(second.after_key.w, 1280);
  EXPECT_EQ(second.after_key.h, 720);
  EXPECT_EQ(second.shot_w, 1280);
  EXPECT_EQ(second.shot_h, 720);
  EXPECT_TRUE(kept(second, 0));
  EXPECT_EQ(second.events.count({{"type", "click"}}), 0) << "Alt+Enter reached the game as Return";
  EXPECT_EQ(second.err, "");
}

TEST(WindowFullscreen, TheFirstWindowFitsASmallScreenWithItsTitleBar) {
  if (!have_tools()) GTEST_SKIP() << "Xvfb, xdotool, openbox or x11-utils is not installed (scripts/setup)";
  const testing_support::TempFolder dir("window_first_size");
  const WindowRun run = run_in_window(dir, "small", "1280x720", dir / "data", "");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const Seen& s = run.at_start;
  EXPECT_GT(s.top, 0) << "the window manager's title bar is known";
  EXPECT_LE(s.w + s.left + s.right, 1280);
  EXPECT_LE(s.h + s.top + s.bottom, 720);
  EXPECT_EQ(s.w * 9, s.h * 16) << s.w << "x" << s.h;
  EXPECT_GE(s.w, 1200) << "as large as fits";
  EXPECT_EQ(run.shot_w, s.w) << "the layout is the window's";
}

}  // namespace
