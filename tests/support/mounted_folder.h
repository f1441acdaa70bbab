#pragma once
// A folder that is a file system of its own for as long as the guard lives:
// a small tmpfs that a test can fill (a full disk at a chosen level), or a
// folder mounted over itself read-only (which holds for root too, where
// permissions do not). Mounting needs root, as CI runs; where it fails,
// mounted() is false and the test skips.

#include <cstddef>
#include <filesystem>

namespace testing_support {

class MountedFolder {
 public:
  static MountedFolder small_disk(const std::filesystem::path& folder, std::size_t bytes);
  static MountedFolder read_only(const std::filesystem::path& folder);
  ~MountedFolder();
  MountedFolder(MountedFolder&& other) noexcept;
  MountedFolder& operator=(MountedFolder&&) = delete;
  MountedFolder(const MountedFolder&) = delete;
  MountedFolder& operator=(const MountedFolder&) = delete;

  bool mounted() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }

 private:
  MountedFolder() = default;
  std::filesystem::path path_;
};

}  // namespace testing_support
