/*
 * Mounts a folder for a test and unmounts it when the owning object goes. A failed mount does not
 * throw: path_ stays empty, so callers must ask mounted() before relying on it.
 */
#include "tests/support/mounted_folder.h"

#include <sys/mount.h>

#include <string>

namespace testing_support {

MountedFolder MountedFolder::small_disk(const std::filesystem::path& folder, std::size_t bytes) {
  MountedFolder result;
  std::filesystem::create_directories(folder);
  const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
  if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) == 0) result.path_ = folder;
  return result;
}

MountedFolder MountedFolder::read_only(const std::filesystem::path& folder) {
  MountedFolder result;
  if (::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0) return result;
  result.path_ = folder;
  // A bind mount takes the read-only flag only when mounted again.
  if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) result.path_.clear();
  // The bind mount succeeded but the read-only step did not, so it is undone here. With path_
  // empty the destructor would leave it in place.
  if (!result.mounted()) ::umount2(folder.c_str(), MNT_DETACH);
  return result;
}

MountedFolder::~MountedFolder() {
  // MNT_DETACH takes the folder away even while files in it are still open.
  if (mounted()) ::umount2(path_.c_str(), MNT_DETACH);
}

MountedFolder::MountedFolder(MountedFolder&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

}  // namespace testing_support
