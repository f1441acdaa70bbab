// The executable on a data folder it shares or cannot fill: a second copy is
// refused, a full or read-only folder is played from memory, and what was
// saved before stays saved and sound.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/storage/settings_store.h"
#include "tests/support/mounted_folder.h"
#include "tests/support/run_game.h"

namespace {

namespace fs = std::filesystem;
using testing_support::Event;
using testing_support::Events;
using testing_support::GameRun;
using testing_support::TempFolder;

// The command line for an autopilot run through the levels, with the event log on stdout. The ads
// settings lie in dir and not in data, so they take no room on a small disk under test.
std::vector<std::string> whole_road(const fs::path& dir, const fs::path& data) {
  // Written once: runs started together read it while the next one starts.
  if (!fs::exists(dir / "ads.json")) std::ofstream(dir / "ads.json") << R"({"fill_rate": 0})";
  return {"--headless",  "--data-dir", data.string(), "--ads-config", (dir / "ads.json").string(),
          "--autopilot", "--run-for",  "5000",        "--events",     "-"};
}

// Checks the type first, so "message" is read from diagnostic lines alone.
bool is_memory_only_notice(const Event& e) {
  return testing_support::carries(e, {{"type", "diagnostic"}}) &&
         e["message"].get<std::string>().find("kept in memory only") != std::string::npos;
}

// The settings as the file holds them, read from a copy on a disk with room.
std::unique_ptr<engine::SettingsStore> stored(const fs::path& data, const fs::path& copy) {
  // Both files are copied because the latest commits may still be in the write-ahead log and not
  // yet in settings.db. The copy folder must be new for each call, as copy_file throws when the
  // target exists. A message while the copy is opened fails the test, so the saved file has to be
  // sound as well as readable.
  fs::create_directories(copy);
  for (const char* name : {"settings.db", "settings.db-wal"})
    if (fs::exists(data / name)) fs::copy_file(data / name, copy / name);
  return engine::SettingsStore::open(
      copy, [](const std::string& message) { ADD_FAILURE() << "the file left behind: " << message; });
}

TEST(DataFolder, SecondCopyIsRefusedAndTheFirstKeepsItsCoins) {
  const TempFolder dir("two_copies");
  const fs::path data = dir / "data";
  const auto first = testing_support::start_game(whole_road(dir, data));
  // Gives the first copy a head start, but the test does not rely on which one wins.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto second = testing_support::start_game(whole_road(dir, data));
  const GameRun runs[] = {testing_support::wait_for_game(first), testing_support::wait_for_game(second)};

  // Finds the refused run by its exit code: if runs[0] exited with 2 the index is 0 and the played
  // run is 1 - 0 = 1. If neither was refused, the index is 1 and the next check fails.
  const int refused = runs[0].exit_code == 2 ? 0 : 1;
  const GameRun& played = runs[1 - refused];
  EXPECT_EQ(runs[refused].exit_code, 2) << runs[refused].err;
  EXPECT_NE(runs[refused].err.find("another copy of the game is using " + data.string()), std::string::npos)
      << runs[refused].err;
  ASSERT_EQ(played.exit_code, 0) << played.err;
  // The last TotalCash event is what the player ended with, and the file must hold the same
  // number.
  const auto cash = played.events().values({{"type", "setting"}, {"key", "TotalCash"}}, "value");
  ASSERT_FALSE(cash.empty());
  EXPECT_EQ(stored(data, dir / "copy")->get_int("TotalCash"), cash.back().get<int>());
}

// A 64 KB disk filled to each level before the run: the disk runs out at a
// different moment of the road each time. Four runs at a time.
TEST(DataFolder, FullDiskAtAnyMomentPlaysOnAndKeepsWhatWasSaved) {
  const TempFolder dir("small_disk");
  std::vector<int> levels;
  // Gives 0, 4, 8 and so on up to 64, which is 17 levels.
  for (int free_kb = 0; free_kb <= 64; free_kb += 4) levels.push_back(free_kb);
  // Declared after dir, so the disks are destroyed before the folder they are mounted in.
  std::vector<testing_support::MountedFolder> disks;
  for (const int free_kb : levels) {
    const fs::path disk_folder = dir / ("disk" + std::to_string(free_kb));
    disks.push_back(testing_support::MountedFolder::small_disk(disk_folder, 64 * 1024));
    if (!disks.back().mounted()) GTEST_SKIP() << "mounting a small disk needs root";
    // The filler takes what should not be free: for 12 KB free it is 52 * 1024 = 53248 bytes. The
    // stream closes at the end of the block, before a game starts.
    if (free_kb < 64) {
      std::ofstream filler(disk_folder / "filler", std::ios::binary);
      filler << std::string(static_cast<std::size_t>(64 - free_kb) * 1024, 'f');
    }
  }
  std::vector<GameRun> runs(levels.size());
  // With 17 levels there are four batches of four and a last one of a single game, where min(20,
  // 17) ends the loop. Game i of a batch belongs to level first + i, which keeps runs, levels and
  // disks in step.
  for (std::size_t first = 0; first < levels.size(); first += 4) {
    std::vector<testing_support::StartedGame> started;
    for (std::size_t i = first; i < std::min(first + 4, levels.size()); ++i)
      started.push_back(testing_support::start_game(whole_road(dir, disks[i].path() / "data")));
    for (std::size_t i = 0; i < started.size(); ++i) runs[first + i] = testing_support::wait_for_game(started[i]);
  }
  for (std::size_t i = 0; i < levels.size(); ++i) {
    SCOPED_TRACE(std::to_string(levels[i]) + " KB free");
    const GameRun& run = runs[i];
    // Shows at most the last 600 bytes of output. The min keeps the unsigned subtraction from
    // wrapping: with 200 bytes it gives 200 - 200 = 0.
    ASSERT_EQ(run.exit_code, 0) << run.err
                                << run.out.substr(run.out.size() - std::min<std::size_t>(run.out.size(), 600));
    const Events events = run.events();
    // The whole road has to be completed at every fill level, so a full disk may cost the saving
    // but not the play.
    EXPECT_EQ(events.count({{"type", "outcome"}, {"outcome", "complete"}}), 11);
    EXPECT_LE(events.count_if(is_memory_only_notice), 1) << "said once";

    // What was written before the notice is in the file; nothing after it.
    std::map<std::string, int> saved;
    // Later events overwrite earlier ones, so the map ends with the last value of each numeric
    // setting before the notice, or of the whole run when there was none.
    for (const Event& e : events.all()) {
      if (is_memory_only_notice(e)) break;
      if (testing_support::carries(e, {{"type", "setting"}}) && e["value"].is_number())
        saved[e["key"].get<std::string>()] = e["value"].get<int>();
    }
    const auto store = stored(disks[i].path() / "data", dir / ("copy" + std::to_string(levels[i])));
    for (const auto& [key, value] : saved) EXPECT_EQ(store->get_int(key), value) << key;
    // After a notice the final coins must differ from the file; equal values would mean the game
    // kept writing after saying it had stopped.
    if (events.count_if(is_memory_only_notice) == 1) {
      const auto cash = events.values({{"type", "setting"}, {"key", "TotalCash"}}, "value");
      EXPECT_NE(store->get_int("TotalCash"), cash.back().get<int>()) << "the last coins were kept in memory only";
    }
  }
}

TEST(DataFolder, ReadOnlyFolderIsPlayedFromWhatItHolds) {
  const TempFolder dir("read_only");
  const fs::path data = dir / "data";
  ASSERT_EQ(testing_support::run_game({"--headless", "--data-dir", data.string(), "--run-for", "7"}).exit_code, 0);
  // The lock file left by the first run is removed, so the next run meets a folder where it is
  // missing and cannot be created. This has to happen before the read-only mount.
  fs::remove(data / "settings.lock");
  const auto read_only = testing_support::MountedFolder::read_only(data);
  if (!read_only.mounted()) GTEST_SKIP() << "mounting needs root";
  const GameRun run =
      testing_support::run_game({"--headless", "--data-dir", data.string(), "--run-for", "7", "--events", "-"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const Events events = run.events();
  EXPECT_EQ(events.count_if(is_memory_only_notice), 1) << run.err;
  // MainMenu straight after the splash shows that the saved settings were read, although nothing
  // can be written.
  EXPECT_EQ(events.count({{"type", "scene"}, {"name", "MainMenu"}}), 1) << "the first run is remembered";
}

}  // namespace
