/*
 * Makes a uniquely named folder and removes it with the guard; an empty path marks a guard that
 * owns nothing.
 */
#include "tests/support/temp_folder.h"

#include <stdlib.h>

#include <stdexcept>
#include <system_error>

namespace testing_support {

TempFolder::TempFolder(const std::string& name) {
  std::string pattern = (std::filesystem::temp_directory_path() / ("busline-" + name + "-XXXXXX")).string();
  // mkdtemp writes the final name over the X's in pattern itself.
  if (::mkdtemp(pattern.data()) == nullptr)
    throw std::system_error(errno, std::generic_category(), "cannot make a temporary folder " + pattern);
  path_ = pattern;
}

TempFolder::~TempFolder() {
  if (path_.empty()) return;
  // A test may have taken the owner's rights away to make the folder unusable.
  std::error_code ec;
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

// Cleared explicitly, since a moved-from path need not be empty and two guards would then remove
// one folder.
TempFolder::TempFolder(TempFolder&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }

}  // namespace testing_support
