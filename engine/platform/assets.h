#pragma once
// Where the game's asset files are (fonts, sounds, pictures), for the scene
// loader's file fields. Set once when the engine is built.

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

void set_assets_dir(std::filesystem::path dir);
const std::filesystem::path& assets_dir();
// assets/<folder>/<file>.
std::filesystem::path asset_file(std::string_view folder, std::string_view file);

}  // namespace engine
