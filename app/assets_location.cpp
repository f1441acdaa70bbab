/*
 * Probes folders relative to the executable for the scene list file, keeps the first that has it,
 * and turns the list of failed probes into an error text for the user.
 */
#include "app/assets_location.h"

#include <system_error>

namespace app {

namespace {
const std::filesystem::path kSceneList = std::filesystem::path("scenes") / "scenes.json";
}  // namespace

AssetsSearch find_assets(const std::filesystem::path& executable_dir) {
  AssetsSearch search;
  if (executable_dir.empty()) return search;
  for (const auto& candidate : {executable_dir / "assets", executable_dir / BUSLINE_INSTALLED_ASSETS}) {
    const auto folder = candidate.lexically_normal();
    search.looked.push_back(folder);
    std::error_code ec;
    // The error_code overload makes an absent or unreadable folder count as a miss instead of
    // throwing.
    if (std::filesystem::is_regular_file(folder / kSceneList, ec)) {
      search.found = folder;
      break;
    }
  }
  return search;
}

std::string AssetsSearch::message() const {
  if (looked.empty()) return "the game cannot tell where its executable is; pass --assets DIR";
  std::string where;
  // Three folders would read 'a', 'b' and 'c'.
  for (std::size_t i = 0; i < looked.size(); ++i)
    where += (i == 0 ? "'" : i + 1 == looked.size() ? " and '" : ", '") + looked[i].string() + "'";
  return "no game assets: looked for " + kSceneList.string() + " in " + where +
         "; reinstall the game or pass --assets DIR";
}

}  // namespace app
