/*
 * Finds the program's folder through Linux's /proc/self/exe link; a link that cannot be read gives
 * an empty path.
 */
#include <system_error>

#include "engine/platform/executable.h"

namespace engine {

std::filesystem::path executable_dir() {
  std::error_code ec;
  const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path{} : self.parent_path();
}

}  // namespace engine
