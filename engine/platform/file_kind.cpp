/*
 * Sorts a path into missing, folder, other special file or regular file with a single status
 * lookup.
 */
#include "engine/platform/file_kind.h"

namespace engine {

std::string file_kind_problem(const std::filesystem::path& path) {
  std::error_code ec;
  // With an error code given, a failed lookup shows in the result instead of being thrown.
  const auto status = std::filesystem::status(path, ec);
  if (!std::filesystem::exists(status)) return "does not exist";
  if (std::filesystem::is_directory(status)) return "is a folder; give a file";
  if (!std::filesystem::is_regular_file(status)) return "is a device or a pipe, not a regular file; give a file";
  return "";
}

}  // namespace engine
