/*
 * Exercises a store of integer and text settings kept in an SQLite file, mostly by writing through
 * one store and reading back through a second one opened on the same folder. A folder admits one
 * open store at a time, so the first is closed, by a scope or a reset, before the next is opened.
 * Failures are brought about for real: child processes are killed, files are damaged or removed, a
 * folder is mounted read-only and a file size limit refuses writes. The outcome is judged by the
 * notices the store hands to its callback, by what it still answers from memory, and by what the
 * file holds afterwards.
 */
#include "engine/storage/settings_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/platform/data_folder_lock.h"
#include "tests/support/full_disk.h"
#include "tests/support/mounted_folder.h"
#include "tests/support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

using testing_support::TempFolder;

// Takes the whole file in binary, so contents can be compared byte for byte. A file that cannot be
// opened reads as an empty string.
std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const fs::path& file, const std::string& bytes) {
  // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
  // before the function returns.
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Opens a store that must not report damage.
std::unique_ptr<SettingsStore> open_clean(const fs::path& dir) {
  // The callback may also run on a later write, so a notice at any point of the store's life fails
  // the test. ADD_FAILURE does not stop the test, which goes on to its other checks.
  return SettingsStore::open(dir,
                             [](const std::string& message) { ADD_FAILURE() << "unexpected notice: " << message; });
}

// Runs SQLite's full check and returns "ok" for a sound file, otherwise the problems found, run
// together, or the error that kept the check from starting. It goes past the store, which could
// move a damaged file aside on opening and so hide the damage.
std::string integrity_of(const fs::path& file) {
  sqlite3* db = nullptr;
  // Read-only, so that a missing file is reported as an error and not created empty.
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  std::string result;
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK) {
    while (sqlite3_step(stmt) == SQLITE_ROW) result += reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  } else {
    result = sqlite3_errmsg(db);
  }
  // Finalizing comes before closing, since sqlite3_close refuses a connection with a live
  // statement. A null statement, left by a failed prepare, does no harm here.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return result;
}

TEST(SettingsStore, IntegersRoundTripAndAbsentReadsZero) {
  TempFolder folder;
  {
    // The scope closes this store, which frees the folder for the second one. What that one reads
    // must then come from the file and not from the first store's memory.
    auto store = open_clean(folder.path());
    EXPECT_EQ(store->get_int("TotalCash"), 0);
    // Zero is also a value that can be stored, so has_key is what tells an absent key apart.
    EXPECT_FALSE(store->has_key("TotalCash"));
    store->set_int("TotalCash", 500);
    store->set_int("min", INT32_MIN);
    store->set_int("max", INT32_MAX);
    store->set_int("TotalCash", 300);
    EXPECT_EQ(store->get_int("TotalCash"), 300);
    EXPECT_TRUE(store->has_key("TotalCash"));
  }
  auto reopened = open_clean(folder.path());
  EXPECT_EQ(reopened->get_int("TotalCash"), 300);
  EXPECT_EQ(reopened->get_int("min"), INT32_MIN);
  EXPECT_EQ(reopened->get_int("max"), INT32_MAX);
  EXPECT_EQ(reopened->get_int("never"), 0);
}

TEST(SettingsStore, KeysAreCaseSensitive) {
  TempFolder folder;
  {
    auto store = open_clean(folder.path());
    store->set_int("sound", 1);
    store->set_int("Sound", 2);
    store->set_int("SOUND ", 3);
    EXPECT_EQ(store->get_int("sound"), 1);
    EXPECT_EQ(store->get_int("Sound"), 2);
    // The key was written with a trailing space, so without it nothing is found: spaces count as
    // much as case does.
    EXPECT_EQ(store->get_int("SOUND"), 0);
  }
  auto reopened = open_clean(folder.path());
  EXPECT_EQ(reopened->get_int("sound"), 1);
  EXPECT_EQ(reopened->get_int("Sound"), 2);
  EXPECT_EQ(reopened->get_int("SOUND "), 3);
  EXPECT_EQ(reopened->get_int("SOUND"), 0);
}

TEST(SettingsStore, StringsAreKeptByteForByte) {
  using namespace std::string_literals;
  // The s suffix keeps the full length of a literal with zero bytes in it: "a\0b\0"s has four
  // bytes, where a plain C string would end after the first. The "end" after a megabyte of z would
  // be lost if a long value were cut.
  const std::vector<std::string> values = {
      ""s,
      "Ana"s,
      "a\0b\0"s,
      "line one\nline two\r\n"s,
      "it's \"quoted\""s,
      "x'); DROP TABLE settings; --"s,
      "\xff\xfe not utf-8 \x80"s,
      std::string(1 << 20, 'z') + "end"s,
  };
  TempFolder folder;
  {
    auto store = open_clean(folder.path());
    for (std::size_t i = 0; i < values.size(); ++i) {
      store->set_string("playername" + std::to_string(i), values[i]);
      EXPECT_EQ(store->get_string("playername" + std::to_string(i)), values[i]) << "value " << i;
    }
    // A key that looks like SQL is only a key.
    store->set_string("k'; DELETE FROM settings; --", "still here");
  }
  auto reopened = open_clean(folder.path());
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(reopened->get_string("playername" + std::to_string(i)), values[i]) << "value " << i;
  }
  EXPECT_EQ(reopened->get_string("k'; DELETE FROM settings; --"), "still here");
  // An absent text is nullopt, which keeps it apart from the empty string stored as value 0 above.
  EXPECT_EQ(reopened->get_string("missing"), std::nullopt);
}

TEST(SettingsStore, KeyHoldsTheLastWrittenKindOfValue) {
  TempFolder folder;
  {
    auto store = open_clean(folder.path());
    store->set_int("avatar", 4);
    store->set_string("avatar", "four");
    // A key has one value, of one kind. Writing the text replaced the integer 4, so reading an
    // integer now gives what an absent key gives; the other way round, get_string gives nullopt.
    EXPECT_EQ(store->get_int("avatar"), 0);
    store->set_string("playername", "Ana");
    store->set_int("playername", 7);
    EXPECT_EQ(store->get_string("playername"), std::nullopt);
  }
  auto reopened = open_clean(folder.path());
  EXPECT_EQ(reopened->get_string("avatar"), "four");
  EXPECT_EQ(reopened->get_int("avatar"), 0);
  EXPECT_EQ(reopened->get_int("playername"), 7);
  EXPECT_EQ(reopened->get_string("playername"), std::nullopt);
}

TEST(SettingsStore, ListenerHearsEveryWriteAfterItSucceeds) {
  TempFolder folder;
  auto store = open_clean(folder.path());
  std::vector<std::string> heard;
  // Integers reach the listener as decimal text with is_int set, so -200 arrives as "-200".
  store->set_write_listener([&](std::string_view key, std::string_view value, bool is_int) {
    heard.push_back(std::string(key) + "=" + std::string(value) + (is_int ? " int" : " text"));
    // Asked from inside the call, this shows that the store already holds the key when the
    // listener hears of it.
    EXPECT_TRUE(store->has_key(key));
  });
  store->set_int("firsttime", 1);
  store->set_string("playername", "Ana");
  store->set_int("TotalCash", -200);
  EXPECT_EQ(heard, (std::vector<std::string>{"firsttime=1 int", "playername=Ana text", "TotalCash=-200 int"}));
}

TEST(SettingsStore, InMemoryStoreKeepsValuesWithoutAFile) {
  auto store = SettingsStore::in_memory();
  int writes = 0;
  store->set_write_listener([&](std::string_view, std::string_view, bool) { ++writes; });
  store->set_int("level3", 1);
  // The length is given explicitly, because the constructor would otherwise stop at the zero byte.
  store->set_string("playername", std::string("a\0b", 3));
  EXPECT_EQ(store->get_int("level3"), 1);
  EXPECT_EQ(store->get_string("playername"), std::string("a\0b", 3));
  EXPECT_EQ(writes, 2);
  EXPECT_TRUE(store->file().empty());
}

// A child process writes in a loop and reports each write after it returned;
// it is killed at a random moment. Every reported write must be in the file.
TEST(SettingsStore, KilledProcessKeepsEveryWriteThatReturned) {
  TempFolder folder;
  // A fixed seed repeats the chosen counts and delays from run to run; where exactly the kill
  // lands still depends on the scheduler.
  std::mt19937 random(20261223);
  int reported_total = 0;
  // The rounds share one folder, so each child opens what the killed one before it left and
  // carries on from there.
  for (int round = 0; round < 25; ++round) {
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipe_ends[0]);
      auto store = SettingsStore::open(folder.path(), nullptr);
      // Starting after the stored "last" keeps the numbers rising across rounds. The loop has no
      // end of its own: the child runs until it is killed or a report fails.
      for (std::int32_t i = store->get_int("last") + 1;; ++i) {
        store->set_int("k" + std::to_string(i), i);
        // The length follows from i, so the parent can rebuild the expected text: i = 7 gives
        // seven x, i = 50 an empty string.
        store->set_string("s" + std::to_string(i), std::string(static_cast<std::size_t>(i % 50), 'x'));
        // Written after the other two, so a stored "last" of i means that the k and s entries of i
        // were written before it.
        store->set_int("last", i);
        // The report goes out after the three writes have returned, which makes it a promise the
        // file has to keep. _exit leaves without running the destructors and exit handlers that
        // the child inherited from the test process.
        if (::write(pipe_ends[1], &i, sizeof i) != sizeof i) ::_exit(1);
      }
    }
    ::close(pipe_ends[1]);
    // Waiting for a varying number of reports, and then up to 300 microseconds more, lets the kill
    // fall at different points of a write.
    const int reports_before_kill = std::uniform_int_distribution<int>(1, 40)(random);
    std::int32_t last_reported = 0;
    std::int32_t value = 0;
    // A read that comes back short means the child has ended, and the wait stops early.
    for (int n = 0; n < reports_before_kill && ::read(pipe_ends[0], &value, sizeof value) == sizeof value; ++n) {
      last_reported = value;
    }
    ::usleep(std::uniform_int_distribution<unsigned>(0, 300)(random));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // An end by signal is the kill above; a child that exited by itself failed to write.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped on its own in round " << round;
    while (::read(pipe_ends[0], &value, sizeof value) == sizeof value) last_reported = value;
    ::close(pipe_ends[0]);

    // The pipe has been drained by now, so last_reported includes reports sent just before the
    // kill. The file is checked before a store opens it, because opening could set a damaged file
    // aside.
    ASSERT_EQ(integrity_of(folder.path() / SettingsStore::kFileName), "ok") << "round " << round;
    auto store = open_clean(folder.path());
    // It may be greater: the child can be killed after storing "last" and before reporting it.
    ASSERT_GE(store->get_int("last"), last_reported) << "round " << round;
    // Starts from 1, so entries of earlier rounds are checked again after each later kill.
    for (std::int32_t i = 1; i <= last_reported; ++i) {
      ASSERT_EQ(store->get_int("k" + std::to_string(i)), i) << "round " << round;
      ASSERT_EQ(store->get_string("s" + std::to_string(i)), std::string(static_cast<std::size_t>(i % 50), 'x'));
    }
    reported_total = std::max(reported_total, static_cast<int>(last_reported));
  }
  // If no child ever reported a write, the loops above would have checked nothing.
  EXPECT_GT(reported_total, 0);
}

// One way to spoil a settings file. damage is given the path where the store will look and leaves
// the spoiled file there; name becomes part of the test's name, so it has to be letters, digits or
// underscores.
struct DamageCase {
  const char* name;
  void (*damage)(const fs::path& file);
};

void write_garbage(const fs::path& file) {
  write_file(file, std::string(5000, '\x5a') + "not a database at all");
  // Appending with += changes the copied path's last name to "settings.db-wal"; the / operator
  // would have made a folder of it. This is the name SQLite gives its write-ahead journal.
  write_file(fs::path(file) += "-wal", "garbage journal");
}

void truncate_real_database(const fs::path& file) {
  {
    auto store = SettingsStore::open(file.parent_path(), nullptr);
    // 400 texts of 300 bytes are about 120,000 bytes, so the half cut off below takes many pages
    // of real data with it.
    for (int i = 0; i < 400; ++i) store->set_string("name" + std::to_string(i), std::string(300, 'a' + i % 26));
  }
  // The cut comes after the scope has closed the store, when nobody is writing to the file.
  fs::resize_file(file, fs::file_size(file) / 2);
}

class SettingsStoreDamage : public testing::TestWithParam<DamageCase> {};

TEST_P(SettingsStoreDamage, DamagedFileIsMovedAsideAndStoreStartsEmpty) {
  TempFolder folder;
  const fs::path file = folder.path() / SettingsStore::kFileName;
  GetParam().damage(file);
  // Taken between the damage and the opening, as the reference for what has to survive in the file
  // moved aside.
  const std::string damaged_bytes = read_file(file);
  const fs::path wal = fs::path(file) += "-wal";
  const bool had_wal = fs::exists(wal);
  const std::string wal_bytes = had_wal ? read_file(wal) : "";

  std::vector<std::string> notices;
  {
    auto store = SettingsStore::open(folder.path(), [&](const std::string& message) { notices.push_back(message); });
    // The truncated database was given this key. A store that salvaged what was left could still
    // find it; this one has to start empty.
    EXPECT_FALSE(store->has_key("name1"));
    EXPECT_EQ(store->get_int("firsttime"), 0);
    store->set_int("firsttime", 1);
  }

  ASSERT_EQ(notices.size(), 1u);
  std::vector<fs::path> aside;
  for (const auto& entry : fs::directory_iterator(folder.path())) {
    const std::string name = entry.path().filename().string();
    // The journal files are moved under the same prefix, so they are left out to count one
    // set-aside database.
    if (name.starts_with("settings.db.damaged-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
      aside.push_back(entry.path());
    }
  }
  ASSERT_EQ(aside.size(), 1u);
  // The notice names both places: where the damaged file was and where it is now.
  EXPECT_NE(notices[0].find(file.string()), std::string::npos) << notices[0];
  EXPECT_NE(notices[0].find(aside[0].string()), std::string::npos) << notices[0];
  EXPECT_EQ(read_file(aside[0]), damaged_bytes);
  if (had_wal) {
    // The journal keeps its suffix behind the new name, which leaves the pair together as SQLite
    // expects it.
    EXPECT_EQ(read_file(fs::path(aside[0]) += "-wal"), wal_bytes);
  }

  // The replacement file has to be sound: open_clean fails the test on any notice.
  auto reopened = open_clean(folder.path());
  EXPECT_EQ(reopened->get_int("firsttime"), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsStoreDamage,
                         testing::Values(DamageCase{"Garbage", write_garbage},
                                         DamageCase{"TruncatedDatabase", truncate_real_database}),
                         [](const testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

TEST(SettingsStore, UncreatableFolderNamesTheFolder) {
  TempFolder folder;
  write_file(folder.path() / "file.txt", "a file, not a folder");
  // A path that runs through a regular file can never become a folder. Here opening throws, in
  // contrast to a folder that exists but takes no write.
  const fs::path data_dir = folder.path() / "file.txt" / "sub";
  try {
    SettingsStore::open(data_dir, nullptr);
    FAIL() << "opening under a regular file succeeded";
  } catch (const StorageError& error) {
    EXPECT_NE(std::string(error.what()).find(data_dir.string()), std::string::npos) << error.what();
  }
}

// A folder that takes no write: what it holds is read, the game plays on
// from memory, and the file is left exactly as it was.
TEST(SettingsStore, ReadOnlyFolderIsReadAndKeptInMemory) {
  TempFolder folder;
  const fs::path data_dir = folder.path() / "data";
  {
    auto store = open_clean(data_dir);
    store->set_int("TotalCash", 700);
  }
  // With the lock file gone, opening meets a folder in which it can neither find that file nor
  // create it.
  fs::remove(data_dir / DataFolderLock::kFileName);
  // Read before mounting, so that the comparison at the end covers everything done under the
  // mount.
  const std::string before = read_file(data_dir / SettingsStore::kFileName);
  auto read_only = testing_support::MountedFolder::read_only(data_dir);
  if (!read_only.mounted()) GTEST_SKIP() << "mounting needs root";
  std::vector<std::string> notices;
  {
    auto store = SettingsStore::open(data_dir, [&](const std::string& n) { notices.push_back(n); });
    // Reading the stored 700 and then changing it to 1200 shows that the session starts from the
    // file and moves on in memory.
    EXPECT_FALSE(store->saves_to_file());
    EXPECT_EQ(store->get_int("TotalCash"), 700);
    store->set_int("TotalCash", 1200);
    EXPECT_EQ(store->get_int("TotalCash"), 1200);
  }
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("this session's settings are kept in memory only"), std::string::npos) << notices[0];
  EXPECT_EQ(read_file(data_dir / SettingsStore::kFileName), before);
}

TEST(SettingsStore, SecondCopyOnTheFolderIsRefusedUntilTheFirstCloses) {
  TempFolder folder;
  auto first = open_clean(folder.path());
  try {
    // Both stores live in this one process, so the lock has to hold between two openings by the
    // same process too.
    SettingsStore::open(folder.path(), nullptr);
    FAIL() << "a second store opened the same folder";
  } catch (const StorageError& error) {
    EXPECT_NE(std::string(error.what()).find("another copy of the game is using " + folder.path().string()),
              std::string::npos)
        << error.what();
  }
  // The folder is given back when the store is destroyed.
  first.reset();
  EXPECT_NO_THROW(open_clean(folder.path()));
}

// The system lets a killed process's lock go: no stale lock keeps the game out.
TEST(SettingsStore, KilledHolderLeavesTheFolderFree) {
  TempFolder folder;
  // The pipe tells the parent when the child has the folder; without it the parent could try too
  // early and find it free.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The store stays in scope while the child pauses, so the lock is held until the kill.
    auto store = SettingsStore::open(folder.path(), nullptr);
    const char byte = 1;
    if (::write(ready[1], &byte, 1) != 1) ::_exit(1);
    ::pause();
    ::_exit(0);
  }
  char byte = 0;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  // Shows that the child really held the lock; otherwise the success at the end would prove
  // nothing.
  EXPECT_THROW(SettingsStore::open(folder.path(), nullptr), StorageError);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
  ::close(ready[0]);
  ::close(ready[1]);
  // waitpid has returned by now, so the child is gone and the system has closed its files, which
  // releases the lock.
  EXPECT_NO_THROW(open_clean(folder.path()));
}

// The file removed under the game: the write says so once and the game goes
// on from memory.
TEST(SettingsStore, WriteToRemovedFileKeepsToMemoryAndSaysSoOnce) {
  TempFolder folder;
  std::vector<std::string> notices;
  auto store = SettingsStore::open(folder.path(), [&](const std::string& n) { notices.push_back(n); });
  store->set_int("TotalCash", 500);
  // On POSIX a removed file can still be written through an open descriptor, and the data is lost
  // when that closes. The store has to notice that its file no longer has its name.
  fs::remove(store->file());
  store->set_int("TotalCash", 1000);
  // A second write after the notice: it has to be kept like the first, and without another notice.
  store->set_int("level0", 1);
  EXPECT_EQ(store->get_int("TotalCash"), 1000);
  EXPECT_EQ(store->get_int("level0"), 1);
  EXPECT_FALSE(store->saves_to_file());
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("cannot write the settings file " + store->file().string()), std::string::npos)
      << notices[0];
  EXPECT_NE(notices[0].find("removed or replaced"), std::string::npos) << notices[0];
}

// The file size limit stands in for a full disk: the write fails at the
// system call like it would with no space left.
TEST(SettingsStore, WriteThatDoesNotFitKeepsTheFileAsItWas) {
  TempFolder folder;
  std::vector<std::string> notices;
  auto store = SettingsStore::open(folder.path(), [&](const std::string& n) { notices.push_back(n); });
  store->set_string("playername", "Ana");
  store->set_int("TotalCash", 5);
  std::vector<std::string> heard;
  store->set_write_listener([&](std::string_view key, std::string_view, bool) { heard.emplace_back(key); });
  {
    // The limit is 256 KiB and the text below is 1 MiB, so it cannot fit. The limit ends with the
    // scope.
    testing_support::FullDisk full(256 * 1024);
    store->set_string("playername", std::string(1 << 20, 'n'));
  }
  // There is room again, yet the store stays in memory once a write has failed, as the reopened
  // file shows below.
  store->set_int("TotalCash", 10);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("\"playername\""), std::string::npos) << notices[0];
  EXPECT_EQ(store->get_string("playername"), std::string(1 << 20, 'n')) << "the game plays on with it";
  EXPECT_EQ(store->get_int("TotalCash"), 10);
  // The listener hears both writes though neither reached the file: a single value that cannot be
  // saved is still taken into memory.
  EXPECT_EQ(heard, (std::vector<std::string>{"playername", "TotalCash"}));
  store.reset();
  EXPECT_EQ(integrity_of(folder.path() / SettingsStore::kFileName), "ok");
  auto reopened = open_clean(folder.path());
  // The failed write was rolled back, so the file has the text from before it and not part of the
  // long one.
  EXPECT_EQ(reopened->get_string("playername"), "Ana");
  EXPECT_EQ(reopened->get_int("TotalCash"), 5) << "nothing is written after the notice";
}

TEST(SettingsStore, SeveralIntegersAreWrittenTogether) {
  TempFolder folder;
  {
    auto store = open_clean(folder.path());
    store->set_int("TotalCash", 1000);
    std::vector<std::string> heard;
    store->set_write_listener([&](std::string_view key, std::string_view value, bool) {
      heard.push_back(std::string(key) + "=" + std::string(value));
    });
    // The function gets the current values in the order of the keys and changes them in place;
    // returning false declines and writes nothing. The first call turns 1000 into 250 and sets the
    // vehicle to 1; the second finds 250, less than 750, and declines.
    const auto buy = [](std::span<std::int32_t> v) {
      if (v[0] < 750) return false;
      v[0] -= 750;
      v[1] = 1;
      return true;
    };
    EXPECT_EQ(store->update_ints({"TotalCash", "Vehicle2"}, buy), SettingsStore::Update::Written);
    EXPECT_EQ(store->update_ints({"TotalCash", "Vehicle2"}, buy), SettingsStore::Update::Declined);
    // One call for each key of the update that was written, in key order, and none for the
    // declined one.
    EXPECT_EQ(heard, (std::vector<std::string>{"TotalCash=250", "Vehicle2=1"}));
    EXPECT_EQ(store->get_int("TotalCash"), 250);
  }
  auto reopened = open_clean(folder.path());
  EXPECT_EQ(reopened->get_int("TotalCash"), 250);
  EXPECT_EQ(reopened->get_int("Vehicle2"), 1);
}

// The second value does not fit: the first, already written in the same
// transaction, goes back too, in memory and in the file; the store keeps to
// memory from then on.
TEST(SettingsStore, SeveralIntegersOfWhichOneCannotBeWrittenChangeNothing) {
  TempFolder folder;
  std::vector<std::string> notices;
  auto store = SettingsStore::open(folder.path(), [&](const std::string& n) { notices.push_back(n); });
  store->set_int("TotalCash", 1200);
  int heard = 0;
  store->set_write_listener([&](std::string_view, std::string_view, bool) { ++heard; });
  // It is the key that is too long here, 1 MiB against a limit of 256 KiB, since the values are
  // small integers.
  const std::string long_key(1 << 20, 'k');
  SettingsStore::Update result{};
  {
    testing_support::FullDisk full(256 * 1024);
    result = store->update_ints({"TotalCash", long_key}, [](std::span<std::int32_t> v) {
      v[0] = 200;
      v[1] = 1;
      return true;
    });
  }
  EXPECT_EQ(result, SettingsStore::Update::NotSaved);
  EXPECT_EQ(heard, 0);
  // Unlike a single failed write, a failed group is not kept in memory either: taking the money
  // without giving the goods would be half a purchase.
  EXPECT_EQ(store->get_int("TotalCash"), 1200);
  EXPECT_FALSE(store->has_key(long_key));
  EXPECT_EQ(notices.size(), 1u);
  store->set_int("level0", 1);  // the game goes on, in memory
  EXPECT_EQ(store->get_int("level0"), 1);
  store.reset();
  auto reopened = open_clean(folder.path());
  EXPECT_EQ(reopened->get_int("TotalCash"), 1200);
  EXPECT_FALSE(reopened->has_key(long_key));
  // This was set after the notice, when writes no longer went to the file.
  EXPECT_FALSE(reopened->has_key("level0"));
}

// A disk with no room for the next write at start (the file size limit stands
// in for it): the store says so once and plays on from memory.
TEST(SettingsStore, StoreThatTakesNoWriteAtOpenKeepsTheGameInMemory) {
  TempFolder folder;
  // The store is a temporary, closed at the end of the statement, so the folder is free for the
  // second one.
  open_clean(folder.path())->set_int("TotalCash", 500);

  std::vector<std::string> notices;
  // Declared outside the scope, so the store outlives the limit and is used again once there is
  // room.
  std::unique_ptr<SettingsStore> second;
  {
    testing_support::FullDisk full(1024);  // less than one page of the journal
    second = SettingsStore::open(folder.path(), [&](const std::string& n) { notices.push_back(n); });
  }

  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("cannot write the settings file " + second->file().string()), std::string::npos)
      << notices[0];
  EXPECT_EQ(second->get_int("TotalCash"), 500);
  // The limit has been lifted, but the store made its choice at opening and does not return to the
  // file.
  second->set_int("TotalCash", 1000);
  EXPECT_EQ(second->get_int("TotalCash"), 1000);
  second.reset();
  EXPECT_EQ(open_clean(folder.path())->get_int("TotalCash"), 500) << "nothing was written after the notice";
}

// Rows that the file's structure allows but the store never writes: the
// table's own rules are checked at open like the file's structure.
struct TableDamage {
  const char* name;
  const char* sql;
  const char* found;
};

class SettingsStoreTableDamage : public testing::TestWithParam<TableDamage> {};

TEST_P(SettingsStoreTableDamage, IsSetAside) {
  TempFolder folder;
  const fs::path file = folder.path() / SettingsStore::kFileName;
  sqlite3* db = nullptr;
  // The folder is empty, so this creates the database under the name the store will open.
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, GetParam().sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  // Closed before the store opens the file, so that the two connections do not meet.
  sqlite3_close(db);
  std::vector<std::string> notices;
  auto store = SettingsStore::open(folder.path(), [&](const std::string& n) { notices.push_back(n); });
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find(GetParam().found), std::string::npos) << notices[0];
  EXPECT_NE(notices[0].find("moved it to"), std::string::npos) << notices[0];
  EXPECT_EQ(store->get_int("TotalCash"), 0);
}

// KeyTwice leaves out PRIMARY KEY, because SQLite would refuse the second row itself. OtherColumns
// has no rows at all, so what fails there is asking for columns that do not exist.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsStoreTableDamage,
    testing::Values(
        TableDamage{"KeyTwice",
                    "CREATE TABLE settings (key TEXT, value); INSERT INTO settings VALUES ('level7', 1), ('level7', 1)",
                    "the key \"level7\" twice"},
        TableDamage{"BeyondInt32",
                    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value);"
                    "INSERT INTO settings VALUES ('TotalCash', 9223372036854775807)",
                    "\"TotalCash\" holds 9223372036854775807, beyond a 32-bit integer"},
        TableDamage{"RealValue",
                    "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value);"
                    "INSERT INTO settings VALUES ('TotalCash', 2.5)",
                    "\"TotalCash\" holds neither an integer nor a text"},
        TableDamage{"BlobKey", "CREATE TABLE settings (key BLOB, value); INSERT INTO settings VALUES (x'00ff', 1)",
                    "a key that is not text"},
        TableDamage{"OtherColumns", "CREATE TABLE settings (name TEXT, number)", "no such column"}),
    [](const testing::TestParamInfo<TableDamage>& info) { return std::string(info.param.name); });

// Random damage to a file the game wrote: every damaged file is set aside, or
// it is sound enough that, used and closed, it passes the full check.
TEST(SettingsStore, FlippedBitsAndCutFilesAreSetAsideOrStaySound) {
  TempFolder source;
  {
    auto store = open_clean(source.path());
    store->set_int("firsttime", 1);
    store->set_string("playername", "Ana");
    for (int i = 0; i < 6; ++i) store->set_int("Vehicle" + std::to_string(i), 1);
    for (int i = 0; i < 10; ++i) store->set_int("level" + std::to_string(i), 1);
    store->set_int("TotalCash", 3700);
  }
  // Read after the scope has closed the store, so the one file holds everything written.
  const std::string original = read_file(source.path() / SettingsStore::kFileName);
  ASSERT_FALSE(fs::exists(source.path() / "settings.db-wal")) << "a clean close folds the journal in";
  std::mt19937 random(20261226);
  std::vector<std::string> damaged;
  for (int i = 0; i < 40; ++i) {
    std::string bytes = original;
    const std::size_t at = std::uniform_int_distribution<std::size_t>(0, bytes.size() - 1)(random);
    // Flips a single bit of a single byte, the smallest damage there can be.
    bytes[at] = static_cast<char>(bytes[at] ^ (1 << std::uniform_int_distribution<int>(0, 7)(random)));
    damaged.push_back(bytes);
  }
  // cut counts the bytes taken off the end, so the last of the four leaves a file of one byte.
  for (const std::size_t cut : {std::size_t{1}, std::size_t{100}, original.size() / 2, original.size() - 1})
    damaged.push_back(original.substr(0, original.size() - cut));
  int set_aside = 0;
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    // A fresh folder for each case, so that no file set aside earlier is mixed in.
    TempFolder folder;
    write_file(folder.path() / SettingsStore::kFileName, damaged[i]);
    std::vector<std::string> notices;
    {
      auto store = SettingsStore::open(folder.path(), [&](const std::string& n) { notices.push_back(n); });
      // Reading and writing through the store brings out damage that opening did not meet, as the
      // writes have to go through the table's pages.
      for (int level = 0; level < 10; ++level) {
        store->update_int("TotalCash", [](std::int32_t v) { return std::optional<std::int32_t>(v + 500); });
        store->set_int("level" + std::to_string(level), 1);
      }
    }
    // No notice is also allowed, as a flipped bit may fall where it breaks no structure. The check
    // below then has to find the file sound after use.
    if (!notices.empty()) {
      ++set_aside;
      EXPECT_NE(notices[0].find("was damaged"), std::string::npos) << "case " << i << ": " << notices[0];
    }
    EXPECT_EQ(integrity_of(folder.path() / SettingsStore::kFileName), "ok") << "case " << i;
  }
  // If none of the files had been refused, the damage would not have tested the setting aside.
  EXPECT_GT(set_aside, 0);
}

}  // namespace
}  // namespace engine
