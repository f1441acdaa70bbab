#include "engine/platform/assets.h"

#include <algorithm>
#include <system_error>

#include "engine/platform/file_kind.h"

namespace engine {

namespace {
std::filesystem::path& dir_storage() {
  static std::filesystem::path dir = "assets";
  return dir;
}
}  // namespace

void set_assets_dir(std::filesystem::path dir) { dir_storage() = std::move(dir); }

const std::filesystem::path& assets_dir() { return dir_storage(); }

std::filesystem::path asset_file(std::string_view folder, std::string_view file) {
  return dir_storage() / folder / file;
}

std::string asset_file_problem(std::string_view folder, std::string_view name) {
  constexpr std::size_t kLongestPart = 255;  // what Linux file systems take
  constexpr std::size_t kLongestPath = 4095;
  if (name.empty()) return "is empty";
  if (name.find('\0') != std::string_view::npos) return "holds a NUL byte";
  if (name.front() == '/') return "is not inside the assets folder (it starts with '/')";
  std::size_t start = 0;
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") return "leaves the assets folder ('..')";
    if (part.size() > kLongestPart) return "has a part longer than 255 bytes";
    start = end + 1;
  }
  const std::filesystem::path file = asset_file(folder, name);
  if (file.native().size() > kLongestPath) return "is longer than a path can be";
  return file_kind_problem(file);
}

}  // namespace engine
