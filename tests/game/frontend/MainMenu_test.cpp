// The main menu on its real scene: the coins, the sound switch across a
// restart, the way to the garage, the links and the exit panel.

#include "game/frontend/MainMenu.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/app_settings.h"
#include "engine/platform/assets.h"
#include "tests/game/frontend/front_end_screen.h"
#include "tests/support/events.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using frontend_testing::Screen;

// The method names run against the result: pressing Mute calls musicon, which stores 0 and
// silences, and pressing Unmute calls musicoff, which stores 1 and gives full volume.
const char* const kMute = "Canvas/MainPanel/Sound/Mute";      // calls musicon
const char* const kUnmute = "Canvas/MainPanel/Sound/Unmute";  // calls musicoff

TEST(MainMenu, ShowsTheCoinsOnTheFirstFrameAndEachChangeOnTheNext) {
  Screen screen;
  screen.settings().set_int("TotalCash", 1234);
  screen.open("MainMenu");
  // No frame is run between opening and this check, so the amount has to be there once the scene
  // is open. The later change needs one frame to reach the text.
  EXPECT_EQ(screen.text("Canvas/Coins/Amount"), "1234");
  screen.settings().set_int("TotalCash", -50);
  screen.frame();
  EXPECT_EQ(screen.text("Canvas/Coins/Amount"), "-50");
}

// An empty sound means the key is absent, which is a separate case from a stored 0 even though
// both keep the volume.
struct StoredSound {
  std::optional<int> sound;
  float volume;  // after the menu starts, from 0.5
};

class MainMenuSound : public ::testing::TestWithParam<StoredSound> {};

TEST_P(MainMenuSound, StartAppliesTheStoredSwitch) {
  Screen screen;
  if (GetParam().sound) screen.settings().set_int("sound", *GetParam().sound);
  // The volume belongs to the process, not to the screen, and has to be set before the menu
  // starts. 0.5 is a level that neither full volume nor silence gives, so an untouched volume can
  // be recognised.
  engine::set_master_volume(0.5f);
  screen.open("MainMenu");
  EXPECT_FLOAT_EQ(engine::master_volume(), GetParam().volume);
}

// 1 is full volume, 0 or no key keeps the volume, anything else is silence.
INSTANTIATE_TEST_SUITE_P(MainMenu, MainMenuSound,
                         ::testing::Values(StoredSound{std::nullopt, 0.5f}, StoredSound{0, 0.5f}, StoredSound{1, 1.0f},
                                           StoredSound{2, 0.0f}, StoredSound{-1, 0.0f}));

TEST(MainMenu, TheSoundPairSwitchesStoresAndOffersTheOtherWay) {
  Screen screen;
  screen.open("MainMenu");
  EXPECT_TRUE(screen.shown(kMute));
  EXPECT_FALSE(screen.shown(kUnmute));

  ASSERT_TRUE(screen.press(kMute));
  EXPECT_EQ(screen.settings().get_int("sound"), 0);
  EXPECT_FLOAT_EQ(engine::master_volume(), 0.0f);
  // The press stores the switch and changes the volume at once, but the two buttons trade places
  // only after a frame has run.
  screen.frame();
  EXPECT_FALSE(screen.shown(kMute));
  EXPECT_TRUE(screen.shown(kUnmute));

  ASSERT_TRUE(screen.press(kUnmute));
  EXPECT_EQ(screen.settings().get_int("sound"), 1);
  EXPECT_FLOAT_EQ(engine::master_volume(), 1.0f);
  screen.frame();
  EXPECT_TRUE(screen.shown(kMute));
  EXPECT_FALSE(screen.shown(kUnmute));

  const auto volumes = screen.events_of("volume");
  // Exactly two: one for each press. Starting the menu with no stored switch must not set the
  // volume, or a third event would be here.
  ASSERT_EQ(volumes.size(), 2u);
  EXPECT_EQ(volumes[0]["value"], 0) << volumes[0];
  EXPECT_EQ(volumes[1]["value"], 1) << volumes[1];
}

// A stored 0 leaves the volume as the new process has it: full.
TEST(MainMenu, AfterSilencingAndARestartTheMenuStartsAtFullVolume) {
  // Declared outside both blocks so that the stored settings outlive the first screen. The inner
  // blocks end the first run before the second one opens the same folder.
  const testing_support::TempFolder folder("menu");
  {
    Screen first_run(folder);
    first_run.open("MainMenu");
    ASSERT_TRUE(first_run.press(kMute));
    ASSERT_FLOAT_EQ(engine::master_volume(), 0.0f);
  }
  // The silence of the first run would otherwise carry over within this test process, and a stored
  // 0 keeps whatever volume it finds, so the second run would start at 0.
  engine::set_master_volume(1.0f);  // where a new process starts
  {
    Screen second_run(folder);
    second_run.open("MainMenu");
    EXPECT_EQ(second_run.settings().get_int("sound"), 0);
    EXPECT_FLOAT_EQ(engine::master_volume(), 1.0f);
    EXPECT_TRUE(second_run.shown(kMute)) << "the pair shows the sound as the player hears it";
  }
}

TEST(MainMenu, PlayPressedTwiceOpensTheGarageOnceTwoSecondsAfterTheFirstPress) {
  Screen screen;
  screen.open("MainMenu");
  // Checks that the overlay starts hidden, so that its appearance after a press is a real change.
  ASSERT_FALSE(screen.shown("Canvas/GarageLoading"));
  // 2 * 60 is 120 frames, counted from the first press; the second press may neither delay the
  // load nor repeat it.
  frontend_testing::expect_one_hand_over(screen, "Canvas/MainPanel/Play", "Garage", 2 * 60);
}

TEST(MainMenu, PlayShowsTheGarageOverlayAtOnce) {
  Screen screen;
  screen.open("MainMenu");
  ASSERT_TRUE(screen.press("Canvas/MainPanel/Play"));
  // No frame is run after the press, so the overlay has to be shown by the press itself and not by
  // a later update.
  EXPECT_TRUE(screen.shown("Canvas/GarageLoading"));
}

TEST(MainMenu, LinksHandTheAppsAddressesToTheSystemAndLogThem) {
  Screen screen;
  screen.open("MainMenu");
  std::vector<std::string> expected;
  // Naming std::pair on the first entry fixes the element type, which lets the other two be
  // written as plain braces.
  for (const auto& [control, key] : {std::pair{"More", "more"}, {"Privacy", "privacy"}, {"Rate", "rate"}}) {
    ASSERT_TRUE(screen.press(std::string("Canvas/MainPanel/") + control));
    // Collected in the order of the presses, so comparing the whole list below checks the order
    // and the number of opened addresses as well as their text.
    expected.push_back(engine::app_setting("links", key));
    EXPECT_TRUE(expected.back().starts_with("https://")) << expected.back();
  }
  EXPECT_EQ(screen.engine->device().opened_urls(), expected);
  const auto links = screen.events_of("link");
  ASSERT_EQ(links.size(), 3u);
  for (std::size_t i = 0; i < links.size(); ++i) EXPECT_EQ(links[i]["address"], expected[i]) << links[i];
  EXPECT_TRUE(screen.loads_of("MainMenu").empty()) << "the game goes on on the menu";
}

// An app file with an address that is not a web page: the menu opens nothing
// and says so in plain words, naming the file and the link, not as a fault.
TEST(MainMenu, ALinkThatIsNotAWebAddressIsRefused) {
  // The menu is opened before the assets folder is switched, because the temporary folder holds
  // nothing but app.json.
  Screen screen;
  screen.open("MainMenu");
  const testing_support::TempFolder folder("links");
  std::ofstream(folder / "app.json")
      << R"json({"links": {"more": "file:///etc/passwd", "privacy": "javascript:alert(1)", "rate": "market://x"}})json";
  // The assets folder is a process-wide setting. It is kept here and put back before the checks,
  // so that a failed expectation does not leave later tests with the temporary one.
  const fs::path assets = engine::assets_dir();
  engine::set_assets_dir(folder);
  ::testing::internal::CaptureStderr();
  for (const char* control : {"More", "Privacy", "Rate"})
    ASSERT_TRUE(screen.press(std::string("Canvas/MainPanel/") + control));
  const std::string faults = ::testing::internal::GetCapturedStderr();
  engine::set_assets_dir(assets);

  // The line names the method and the address, not the button: More calls more, Privacy calls
  // ppolicy and Rate calls rateus.
  for (const char* expected : {"MainMenu.more", "file:///etc/passwd", "MainMenu.ppolicy", "javascript:alert(1)",
                               "MainMenu.rateus", "market://x"})
    EXPECT_NE(faults.find(expected), std::string::npos) << expected << " in " << faults;
  EXPECT_NE(faults.find((folder / "app.json").string() + ": the link \"more\""), std::string::npos) << faults;
  EXPECT_EQ(faults.find("fault"), std::string::npos) << faults;
  EXPECT_TRUE(screen.engine->device().opened_urls().empty());
  // A refused link is not logged either; a link event stands for an address that was handed on.
  EXPECT_TRUE(screen.events_of("link").empty());
}

// In a window with no program to open web pages: one plain line, and the
// menu goes on as it was.
TEST(MainMenu, ALinkWithNothingToOpenItSaysSoInPlainWords) {
  Screen screen;
  screen.open("MainMenu");
  // Lets a press start a real program. The links test above leaves this off and reads the
  // addresses from opened_urls instead.
  screen.engine->device().set_open_urls_for_real(true);
  const testing_support::TempFolder empty("no-opener");
  const char* path = ::getenv("PATH");
  // Copied into a string because setenv may change or invalidate what getenv returned. An unset
  // PATH is treated as an empty one. The empty folder then becomes the whole PATH, so the search
  // for xdg-open finds nothing.
  const std::string old_path = path != nullptr ? path : "";
  ::setenv("PATH", empty.string().c_str(), 1);
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(screen.press("Canvas/MainPanel/More"));
  const std::string said = ::testing::internal::GetCapturedStderr();
  ::setenv("PATH", old_path.c_str(), 1);

  // Compared as a whole rather than searched, so any second line or extra fault text on stderr
  // fails the test.
  EXPECT_EQ(said, "busline: the link '" + engine::app_setting("links", "more") +
                      "' did not open: no program to open web pages (xdg-open) was found\n");
  EXPECT_TRUE(screen.events_of("link").empty());
  EXPECT_TRUE(screen.shown("Canvas/MainPanel"));
}

// An opener that starts and then fails (no browser): the press returns at
// once, and a later frame says so in one plain line with the exit status,
// on stderr and in the event log.
TEST(MainMenu, ALinkWhoseOpenerFailsSaysSoWithItsExitStatus) {
  Screen screen;
  screen.open("MainMenu");
  screen.engine->device().set_open_urls_for_real(true);
  const testing_support::TempFolder bin("failing-opener");
  // The script sleeps 0.2 s so that it is still running when the frame after the press is over.
  // The 3 is the status that the message has to repeat.
  std::ofstream(bin.path() / "xdg-open") << "#!/bin/sh\nsleep 0.2\nexit 3\n";
  // A file written through a stream is not executable, and without that permission the script
  // could not be run as a program.
  fs::permissions(bin.path() / "xdg-open", fs::perms::owner_all);
  const char* path = ::getenv("PATH");
  // The folder goes in front of the old PATH instead of replacing it: this xdg-open is found
  // first, while the script can still find sleep.
  const std::string old_path = path != nullptr ? path : "";
  ::setenv("PATH", (bin.string() + ":" + old_path).c_str(), 1);
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(screen.press("Canvas/MainPanel/More"));
  screen.frame();
  // Only noted here and checked further down, after stderr and PATH have been restored.
  const bool said_at_once = !screen.events_of("diagnostic").empty();
  // The failure is reported from within a frame, so the loop has to run frames and not just sleep.
  // 500 rounds of 10 ms allow at least five seconds for a slow machine, and the loop ends as soon
  // as the event is there.
  for (int i = 0; i < 500 && screen.events_of("diagnostic").empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    screen.frame();
  }
  const std::string said = ::testing::internal::GetCapturedStderr();
  ::setenv("PATH", old_path.c_str(), 1);

  // The same text is expected in both places: stderr adds the "busline: " prefix and a newline,
  // the event carries it bare.
  const std::string line = "the link '" + engine::app_setting("links", "more") +
                           "' did not open: the program that opens web pages (xdg-open) ended with exit status 3; "
                           "check that a web browser is installed";
  EXPECT_FALSE(said_at_once);  // the frame did not wait for the opener
  EXPECT_EQ(said, "busline: " + line + "\n");
  const auto diagnostics = screen.events_of("diagnostic");
  ASSERT_EQ(diagnostics.size(), 1u);
  EXPECT_EQ(diagnostics[0]["message"], line);
  // Unlike the case with no opener, the link event is logged, because the program did start and
  // failed only later.
  EXPECT_EQ(screen.events_of("link").size(), 1u);
  EXPECT_TRUE(screen.shown("Canvas/MainPanel"));
}

TEST(MainMenu, TheExitPanelAsksFirstAndItsAnswersQuitOrReturn) {
  Screen screen;
  screen.open("MainMenu");
  // The second round shows that answering No restores the menu fully enough for the panel to be
  // opened and closed again.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(screen.press("Canvas/MainPanel/Exit"));
    EXPECT_FALSE(screen.shown("Canvas/MainPanel"));
    EXPECT_TRUE(screen.shown("Canvas/ExitPanel"));
    ASSERT_TRUE(screen.press("Canvas/ExitPanel/Box/No"));
    EXPECT_TRUE(screen.shown("Canvas/MainPanel"));
    EXPECT_FALSE(screen.shown("Canvas/ExitPanel"));
  }
  // Two rounds of opening the panel and answering No have not asked to quit; only Yes does.
  EXPECT_FALSE(screen.engine->quit_requested());
  ASSERT_TRUE(screen.press("Canvas/MainPanel/Exit"));
  ASSERT_TRUE(screen.press("Canvas/ExitPanel/Box/Yes"));
  EXPECT_TRUE(screen.engine->quit_requested());
}

}  // namespace
