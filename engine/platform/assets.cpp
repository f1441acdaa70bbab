#include "engine/platform/assets.h"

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

}  // namespace engine
