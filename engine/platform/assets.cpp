/*
 * Keeps the path of the assets folder in one place, builds asset paths from it, and judges the
 * names a scene gives. A judgement goes over the name's text first and asks the disk last, so a
 * malformed name never gets that far. While an AssetChecksKept lives, its map answers repeated
 * questions; without one, each call looks afresh.
 */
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

namespace {
std::string look_at_asset_file(std::string_view folder, std::string_view name) {
  constexpr std::size_t kLongestPart = 255;  // what Linux file systems take
  constexpr std::size_t kLongestPath = 4095;
  if (name.empty()) return "is empty";
  if (name.find('\0') != std::string_view::npos) return "holds a NUL byte";
  if (name.front() == '/') return "is not inside the assets folder (it starts with '/')";
  std::size_t start = 0;
  // The test is <= so that an empty name part after a last '/' is looked at too. For "a/b", start
  // goes 0, 2, 4, and 4 is past the size of 3, which ends the loop.
  while (start <= name.size()) {
    const std::size_t end = std::min(name.find('/', start), name.size());
    const std::string_view part = name.substr(start, end - start);
    if (part == "..") return "leaves the assets folder ('..')";
    if (part.size() > kLongestPart) return "has a part longer than 255 bytes";
    start = end + 1;
  }
  const std::filesystem::path file = asset_file(folder, name);
  // Parts that each fit can still add up to too much, and the assets folder's own path counts as
  // well.
  if (file.native().size() > kLongestPath) return "is longer than a path can be";
  return file_kind_problem(file);
}
}  // namespace

AssetChecksKept* AssetChecksKept::current_ = nullptr;

AssetChecksKept::AssetChecksKept() : outermost_(current_ == nullptr) {
  // Only the one that set the pointer clears it, so an inner one that ends early leaves the outer
  // one's answers in use.
  if (outermost_) current_ = this;
}

AssetChecksKept::~AssetChecksKept() {
  if (outermost_) current_ = nullptr;
}

std::string asset_file_problem(std::string_view folder, std::string_view name) {
  AssetChecksKept* const kept = AssetChecksKept::current_;
  if (kept == nullptr) return look_at_asset_file(folder, name);
  std::string key;
  key.reserve(folder.size() + 1 + name.size());
  // The NUL keeps folder "a" with name "bc" apart from folder "ab" with name "c".
  key.append(folder).append(1, '\0').append(name);
  // Bad answers are kept like good ones: a file added while the keeper lives still counts as
  // missing.
  if (const auto found = kept->answers_.find(key); found != kept->answers_.end()) return found->second;
  return kept->answers_.emplace(std::move(key), look_at_asset_file(folder, name)).first->second;
}

}  // namespace engine
