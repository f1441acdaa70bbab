/*
 * Checks the device services against the real system: memory size, the keep-awake switch and the
 * opening of web addresses. The opening tests put a small script named xdg-open first on PATH,
 * switch real opening on and then poll, because the opener runs as a process of its own. PATH
 * belongs to the whole process, so the helper puts the old value back when it is destroyed.
 */
#include "engine/platform/device.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/support/temp_folder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

TEST(Device, MemoryComesFromTheSystemUnlessOverridden) {
  Device device;
  long long meminfo_mb = 0;
  std::ifstream meminfo("/proc/meminfo");
  std::string name;
  // The first line of /proc/meminfo gives the total in kB, so dividing by 1024 gives MB.
  meminfo >> name >> meminfo_mb;
  ASSERT_EQ(name, "MemTotal:");
  meminfo_mb /= 1024;
  // The margin is 2% plus 64 MB: for 8000 MB that is 160 + 64 = 224 MB either way.
  EXPECT_NEAR(device.memory_mb(), meminfo_mb, meminfo_mb / 50 + 64);
  device.set_memory_mb_override(512);
  EXPECT_EQ(device.memory_mb(), 512);
  device.set_memory_mb_override(std::nullopt);
  EXPECT_NEAR(device.memory_mb(), meminfo_mb, meminfo_mb / 50 + 64);
}

TEST(Device, KeepScreenAwakeReachesItsHandler) {
  Device device;
  std::vector<bool> calls;
  device.set_keep_awake_handler([&](bool keep) { calls.push_back(keep); });
  EXPECT_FALSE(device.keep_screen_awake());
  device.set_keep_screen_awake(true);
  EXPECT_TRUE(device.keep_screen_awake());
  device.set_keep_screen_awake(false);
  EXPECT_EQ(calls, (std::vector<bool>{true, false}));
}

TEST(Device, OnlyWebAddressesAreOpened) {
  Device device;
  for (const char* bad : {"", "ftp://example.com", "file:///etc/passwd", "javascript:alert(1)", "-http://x",
                          " https://example.com", "www.example.com"}) {
    EXPECT_FALSE(device.open_url(bad)) << bad;
  }
  // A refused address leaves no entry in the list, while the accepted ones are listed in the order
  // of the calls.
  EXPECT_TRUE(device.opened_urls().empty());
  EXPECT_TRUE(device.open_url("https://example.com/rate"));
  EXPECT_TRUE(device.open_url("http://example.com/more"));
  EXPECT_EQ(device.opened_urls(), (std::vector<std::string>{"https://example.com/rate", "http://example.com/more"}));
}

// Puts a stand-in opener first on PATH for one test; with an empty script
// PATH holds only an empty folder, so no opener can be found.
class FakeOpener {
 public:
  explicit FakeOpener(const std::string& script) {
    if (!script.empty()) {
      std::ofstream(dir_ / "xdg-open") << script;
      // The script needs its execute bit, or the search along PATH would not run it.
      fs::permissions(dir_ / "xdg-open", fs::perms::owner_all);
    }
    const char* path = ::getenv("PATH");
    old_path_ = path != nullptr ? path : "";
    ::setenv("PATH", (script.empty() ? dir_.string() : dir_.string() + ":" + old_path_).c_str(), 1);
  }
  ~FakeOpener() { ::setenv("PATH", old_path_.c_str(), 1); }
  const fs::path& dir() const { return dir_.path(); }

 private:
  testing_support::TempFolder dir_{"opener"};
  std::string old_path_;
};

TEST(Device, AddressReachesTheOpenerAsOneArgumentWithoutAShell) {
  // The script writes its argument count, a bar and its first argument to args.tmp, then renames
  // that to args. The waiting loop therefore cannot see a half-written file.
  FakeOpener opener(
      "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > \"$(dirname \"$0\")/args.tmp\"\n"
      "mv \"$(dirname \"$0\")/args.tmp\" \"$(dirname \"$0\")/args\"\n");
  const fs::path marker = opener.dir() / "injected";
  // A shell would split this address at its spaces and run the touch commands, which would create
  // the marker file.
  const std::string address =
      "https://example.com/a b?x=1&y=$(touch " + marker.string() + ");touch " + marker.string() + " 'q' \"z\"";
  Device device;
  device.set_open_urls_for_real(true);
  ASSERT_TRUE(device.open_url(address));

  const fs::path args = opener.dir() / "args";
  // Waits at most 500 times 10 ms, five seconds, for the opener to finish writing.
  for (int i = 0; i < 500 && !fs::exists(args); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(args);
  const std::string seen{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(seen, "1|" + address);
  EXPECT_FALSE(fs::exists(marker));
}

// The opener runs on; its failure is handed over later, with its status.
TEST(Device, AnOpenerThatFailsIsTakenWithItsExitStatus) {
  FakeOpener opener("#!/bin/sh\nexit 3\n");
  Device device;
  device.set_open_urls_for_real(true);
  // The result is true because the opener could be started; its exit status 3 comes to light
  // later.
  ASSERT_TRUE(device.open_url("https://example.com/rate"));
  std::vector<Device::FailedOpen> failed;
  for (int i = 0; i < 500 && failed.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    failed = device.take_failed_opens();
  }
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].address, "https://example.com/rate");
  EXPECT_EQ(failed[0].exit_status, 3);
  // Taking the failures also empties the list, so the same one is not handed over twice.
  EXPECT_TRUE(device.take_failed_opens().empty());
}

TEST(Device, MissingOpenerReportsFailure) {
  // The empty script leaves PATH with no opener on it, so the failure shows in the result of
  // open_url itself.
  FakeOpener no_opener("");
  Device device;
  device.set_open_urls_for_real(true);
  EXPECT_FALSE(device.open_url("https://example.com"));
}

}  // namespace
}  // namespace engine
