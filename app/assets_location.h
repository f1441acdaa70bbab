#pragma once
// Where the game finds its assets when no --assets is given: beside its
// executable, in a build tree or an installed tree, never at a path fixed
// when it was built.

#include <filesystem>
#include <string>
#include <vector>

namespace app {

struct AssetsSearch {
  std::filesystem::path found;                // empty when no candidate holds the assets
  std::vector<std::filesystem::path> looked;  // the folders tried, in order
  // Says where it looked and what to do; for when nothing was found.
  std::string message() const;
};

// Tries `<dir>/assets` (a build tree) and then the installed data folder
// relative to `<dir>`; a folder counts when it holds scenes/scenes.json.
AssetsSearch find_assets(const std::filesystem::path& executable_dir);

}  // namespace app
