#pragma once
// Where the game's asset files are (fonts, sounds, pictures), for the scene
// loader's file fields. Set once when the engine is built.

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

void set_assets_dir(std::filesystem::path dir);
const std::filesystem::path& assets_dir();
// assets/<folder>/<file>.
std::filesystem::path asset_file(std::string_view folder, std::string_view file);
// Why `name`, given by a scene, cannot be the file assets/<folder>/<name>,
// as the end of a sentence about it ("is empty", "leaves the assets folder
// ('..')", "does not exist", ...); "" when it can and the file is there. A
// name stays inside the assets folder: relative, no '..', every part at
// most 255 bytes. Never throws.
std::string asset_file_problem(std::string_view folder, std::string_view name);

// While one lives, asset_file_problem looks on disk once for each folder and
// name and then gives that answer again: a scene names the same few pictures
// hundreds of times, and reading a scene holds one. One made while another
// lives leaves the answers to the first.
class AssetChecksKept {
 public:
  AssetChecksKept();
  ~AssetChecksKept();
  AssetChecksKept(const AssetChecksKept&) = delete;
  AssetChecksKept& operator=(const AssetChecksKept&) = delete;

 private:
  friend std::string asset_file_problem(std::string_view folder, std::string_view name);
  static AssetChecksKept* current_;
  bool outermost_;
  std::unordered_map<std::string, std::string> answers_;  // by folder, NUL, name
};

}  // namespace engine
