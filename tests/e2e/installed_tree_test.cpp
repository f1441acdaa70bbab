// The executable moved into an installed tree: it finds its assets beside
// itself, says where it looked when they are missing, and --version and
// --help touch neither the assets nor the data folder.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/case_names.h"
#include "tests/support/run_game.h"

namespace {

namespace fs = std::filesystem;
using testing_support::run_game_at;
using testing_support::TempFolder;

// <root>/usr/games/busline, a copy of the built executable.
fs::path install_executable(const fs::path& root) {
  const fs::path games = root / "usr" / "games";
  fs::create_directories(games);
  // copy_file creates no folders, so the line above has to come first. Both calls throw on
  // failure, which ends the test before the game is started.
  fs::copy_file(BUSLINE_EXECUTABLE, games / "busline");
  return games / "busline";
}

// Only builds the path. Each test decides what stands there: a link to the real assets, a partial
// folder or nothing.
fs::path installed_assets(const fs::path& root) { return root / "usr" / "share" / "games" / "busline"; }

TEST(InstalledTree, FindsTheAssetsUnderShareAndReachesTheProfile) {
  const TempFolder root("installed");
  const fs::path game = install_executable(root);
  // Only the parent is made, because creating the link fails when something already has its name.
  fs::create_directories(installed_assets(root).parent_path());
  fs::create_directory_symlink(BUSLINE_ASSETS_DIR, installed_assets(root));
  // Seven seconds is one more than the splash lasts, and the data folder does not exist yet, so
  // the run has time to reach the profile that a first start shows.
  const auto run =
      run_game_at(game, {"--headless", "--run-for", "7", "--data-dir", (root / "data").string(), "--events", "-"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.events().count({{"type", "scene"}, {"name", "UserProfile"}}), 1) << run.out;
}

struct BrokenTree {
  const char* what;
  bool share_folder;  // an assets folder there, without the scene list
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BrokenTree. Without it a failing case would be printed as raw bytes.
void PrintTo(const BrokenTree& tree, std::ostream* out) { *out << tree.what; }

class MissingAssets : public ::testing::TestWithParam<BrokenTree> {};

TEST_P(MissingAssets, EndTheRunWithOneMessageNamingWhereItLooked) {
  const TempFolder root("installed");
  const fs::path game = install_executable(root);
  // The partial tree has a folder at the right place holding nothing but an empty "fonts", so the
  // mere existence of the folder must not satisfy the game. Both cases then expect the same
  // message.
  if (GetParam().share_folder) fs::create_directories(installed_assets(root) / "fonts");
  const auto run = run_game_at(game, {"--headless", "--run-for", "1", "--data-dir", (root / "data").string()});
  EXPECT_EQ(run.exit_code, 3);
  EXPECT_NE(run.err.find(installed_assets(root).string()), std::string::npos) << run.err;
  EXPECT_NE(run.err.find((root / "usr" / "games" / "assets").string()), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("--assets"), std::string::npos) << run.err;
  // The first newline must also be the last character, which leaves room for one line only. With
  // an empty err both sides would equal npos, but the searches above already fail then.
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  // The missing assets have to be noticed before the data folder is created.
  EXPECT_FALSE(fs::exists(root / "data"));
}

INSTANTIATE_TEST_SUITE_P(Trees, MissingAssets,
                         ::testing::Values(BrokenTree{"no_assets_folder", false}, BrokenTree{"partial_folder", true}),
                         testing_support::ByWhat());

TEST(InstalledTree, VersionAndHelpTouchNeitherAssetsNorDataFolder) {
  const TempFolder root("installed");
  const fs::path game = install_executable(root);
  const fs::path xdg = root / "xdg";
  for (const char* option : {"--version", "--help"}) {
    // No assets are installed and no --data-dir is given, so success shows the assets are not
    // needed. XDG_DATA_HOME points to a folder that does not exist, so a default data folder made
    // there would show up.
    const auto run = run_game_at(game, {option}, {{"XDG_DATA_HOME", xdg.string()}});
    EXPECT_EQ(run.exit_code, 0) << option << ": " << run.err;
    EXPECT_TRUE(run.err.empty()) << option << ": " << run.err;
    EXPECT_FALSE(fs::exists(xdg)) << option;
  }
  const auto version = run_game_at(game, {"--version"});
  // Searching backwards from position 0 can match only at the very start, so this tests the
  // prefix.
  EXPECT_EQ(version.out.rfind("busline ", 0), 0u) << version.out;
}

}  // namespace
