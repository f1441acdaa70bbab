// The executable on settings files it cannot use as they are: a damaged file
// is set aside, a read-only one is played from memory, a folder in its place
// is named; each message reaches stderr and the event log alike.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/run_game.h"

namespace {

namespace fs = std::filesystem;
using testing_support::run_game;
using testing_support::TempFolder;

using testing_support::read_text;

// A data folder whose settings say the first run is over.
fs::path played_once(const fs::path& dir) {
  // Plays one normal run of 7 seconds, which leaves a settings file behind. A later run on the
  // same folder then goes from the splash to MainMenu, not to UserProfile.
  const fs::path data = dir / "data";
  const auto first = run_game({"--headless", "--data-dir", data.string(), "--run-for", "7"});
  // An EXPECT and not an ASSERT, because a fatal assertion returns without a value and cannot be
  // used in a function that returns a path.
  EXPECT_EQ(first.exit_code, 0) << first.err;
  return data;
}

// One row: how to spoil a data folder that was in good order, and how the next run must take it.
struct BadSettings {
  const char* what;
  // Called with the data folder between the two runs, after the first has ended.
  std::function<void(const fs::path& data)> damage;
  int exit_code;
  const char* message;     // on stderr, and as a "diagnostic" line when the run goes on
  // Null for rows where the game refuses to start, which skips the scene check.
  const char* next_scene;  // the scene after the splash, when the run goes on
  // Set when the settings file must hold the same bytes after the run as before it.
  bool file_untouched = false;
};

void PrintTo(const BadSettings& bad, std::ostream* out) { *out << bad.what; }

class BadSettingsFile : public ::testing::TestWithParam<BadSettings> {};

// Plays once, spoils the folder, plays again and checks the message in both places.
TEST_P(BadSettingsFile, IsNamedAndLosesNothingThatWasSaved) {
  const BadSettings& bad = GetParam();
  const TempFolder dir("settings");
  const fs::path data = played_once(dir);
  const fs::path file = data / "settings.db";
  bad.damage(data);
  // Read after the damage, so the later comparison is with what the second run found. One row puts
  // a folder in the file's place, and there is nothing to read then.
  const std::string before = fs::is_regular_file(file) ? read_text(file) : "";

  const auto run = testing_support::wait_for_game(
      testing_support::start_game({"--headless", "--data-dir", data.string(), "--run-for", "7", "--events", "-"}, {},
                                  true),
      60);
  EXPECT_EQ(run.exit_code, bad.exit_code) << bad.what << ": " << run.err;
  EXPECT_NE(run.err.find(bad.message), std::string::npos) << bad.what << ": " << run.err;
  const auto events = run.events();
  // The count must be 1 for rows that exit with 2 as well, so a refusal has to reach the event log
  // before the game ends. The type is checked first, so "message" is looked up on diagnostic lines
  // alone.
  EXPECT_EQ(events.count_if([&](const testing_support::Event& e) {
    return testing_support::carries(e, {{"type", "diagnostic"}}) &&
           e["message"].get<std::string>().find(bad.message) != std::string::npos;
  }),
            1)
      << bad.what << ": " << run.out.substr(0, 600);
  if (bad.next_scene != nullptr) {
    EXPECT_EQ(events.count({{"type", "scene"}, {"name", bad.next_scene}}), 1) << bad.what << ": the game plays on";
  }
  if (bad.file_untouched) {
    EXPECT_EQ(read_text(file), before) << "nothing more is written";
  }
}

// The scene shows what survived. A damaged file is moved away and the first run is forgotten, so
// UserProfile comes next; with a readable settings file the game goes on to MainMenu, even when
// the consent record is unusable.
INSTANTIATE_TEST_SUITE_P(
    Startup, BadSettingsFile,
    ::testing::Values(BadSettings{"damaged",
                                  [](const fs::path& data) {
                                    // The write-ahead log goes too, since SQLite could otherwise
                                    // take good pages from it and not notice the overwritten file.
                                    fs::remove(data / "settings.db-wal");
                                    std::ofstream(data / "settings.db", std::ios::trunc) << "not a database at all";
                                  },
                                  0, "settings.db was damaged (file is not a database); moved it to ", "UserProfile"},
                      BadSettings{"read-only",
                                  [](const fs::path& data) {
                                    // Replaces the whole mode, leaving read permission for owner,
                                    // group and others and no write bit.
                                    fs::permissions(data / "settings.db", fs::perms::owner_read |
                                                                              fs::perms::group_read |
                                                                              fs::perms::others_read);
                                  },
                                  0, "settings.db (the file is read-only); this session's settings are kept in memory",
                                  "MainMenu", true},
                      BadSettings{"consent record a folder",
                                  [](const fs::path& data) {
                                    // The name must be free first: create_directory does not
                                    // replace a file.
                                    fs::remove(data / "consent.json");
                                    fs::create_directory(data / "consent.json");
                                  },
                                  0,
                                  "consent.json is a folder; move it out of the way (the consent form will ask again)",
                                  "MainMenu"},
                      BadSettings{"consent record a device",
                                  [](const fs::path& data) {
                                    fs::remove(data / "consent.json");
                                    // The link leads to a device without an end, so a game that
                                    // read it whole would never finish.
                                    fs::create_symlink("/dev/zero", data / "consent.json");
                                  },
                                  0, "consent.json is not a regular file", "MainMenu"},
                      BadSettings{"folder in place of the journal",
                                  [](const fs::path& data) {
                                    fs::remove(data / "settings.db-wal");
                                    // SQLite keeps its write-ahead log under this name, so a
                                    // folder here blocks the journal although settings.db itself
                                    // is intact.
                                    fs::create_directory(data / "settings.db-wal");
                                  },
                                  2, "settings.db-wal is a folder; move it out of the way", nullptr},
                      BadSettings{"folder in place of the file",
                                  [](const fs::path& data) {
                                    fs::remove(data / "settings.db");
                                    fs::create_directory(data / "settings.db");
                                  },
                                  2, "settings.db is a folder; move it out of the way", nullptr}),
    testing_support::ByWhat());

}  // namespace
