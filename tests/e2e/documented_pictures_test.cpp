// The committed screenshots (docs/screenshots: the README's gallery, the
// package's metadata) against fresh photographs by the scripts that take
// them: a picture that differs beyond rounding shows an older game.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/png_file.h"
#include "tests/support/run_game.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSource = fs::path(BUSLINE_ASSETS_DIR).parent_path();
const fs::path kPictures = kSource / "docs/screenshots";
const char* const kScripts[] = {"scripts/frontend_screenshots", "scripts/gameplay_screenshots"};
// Pictures of an earlier state of the game, shown beside today's for
// comparison: no script takes them again.
const std::set<std::string> kEarlierStates = {"before_driving.png", "before_boarding.png"};

// Rounding may differ by a step or two between machines; a changed layout,
// picture or text changes far more pixels by far more.
constexpr int kChannelTolerance = 2;
constexpr long kPixelsAllowed = 100;

std::string read_all(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::set<std::string> readme_pictures() {
  const std::string readme = read_all(kSource / "README.md");
  const std::regex picture(R"(docs/screenshots/([A-Za-z0-9_@.-]+\.png))");
  std::set<std::string> names;
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), picture); it != std::sregex_iterator(); ++it)
    names.insert((*it)[1]);
  return names;
}

struct Difference {
  std::string problem;  // empty when the pictures agree
};

// Each pixel's largest channel difference; more than kPixelsAllowed pixels
// beyond kChannelTolerance is a difference.
Difference compare(const fs::path& committed, const fs::path& fresh) {
  std::string error;
  SDL_Surface* a = engine::read_png(committed, error);
  if (a == nullptr) return {"cannot be read (" + error + ")"};
  SDL_Surface* b = engine::read_png(fresh, error);
  if (b == nullptr) {
    SDL_FreeSurface(a);
    return {"has no fresh photograph to compare with (" + error + ")"};
  }
  SDL_Surface* ca = SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_Surface* cb = SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(a);
  SDL_FreeSurface(b);
  Difference result;
  if (ca == nullptr || cb == nullptr) {
    result.problem = std::string("cannot be converted for comparing (") + SDL_GetError() + ")";
  } else if (ca->w != cb->w || ca->h != cb->h) {
    result.problem = "is " + std::to_string(ca->w) + "x" + std::to_string(ca->h) + ", a fresh photograph " +
                     std::to_string(cb->w) + "x" + std::to_string(cb->h);
  } else {
    long differing = 0;
    int largest = 0;
    for (int y = 0; y < ca->h; ++y) {
      const auto* ra = static_cast<const Uint8*>(ca->pixels) + static_cast<std::ptrdiff_t>(y) * ca->pitch;
      const auto* rb = static_cast<const Uint8*>(cb->pixels) + static_cast<std::ptrdiff_t>(y) * cb->pitch;
      for (int x = 0; x < ca->w * 4; x += 4) {
        int d = 0;
        for (int k = 0; k < 4; ++k) d = std::max(d, std::abs(ra[x + k] - rb[x + k]));
        largest = std::max(largest, d);
        if (d > kChannelTolerance) ++differing;
      }
    }
    if (differing > kPixelsAllowed)
      result.problem = "differs from a fresh photograph in " + std::to_string(differing) + " pixels (by up to " +
                       std::to_string(largest) + "/255)";
  }
  if (ca != nullptr) SDL_FreeSurface(ca);
  if (cb != nullptr) SDL_FreeSurface(cb);
  return result;
}

// Runs the script into a fresh folder and compares every committed picture
// it took.
void expect_committed_pictures_fresh(const char* script) {
  testing_support::TempFolder fresh("pictures");
  const fs::path log = fresh / "script.log";
  const std::string command = "'" + (kSource / script).string() + "' '" + BUSLINE_EXECUTABLE + "' '" + fresh.string() +
                              "' >'" + log.string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << script << " failed:\n" << read_all(log);
  int compared = 0;
  for (const auto& entry : fs::directory_iterator(fresh.path())) {
    if (entry.path().extension() != ".png") continue;
    const std::string name = entry.path().filename().string();
    const fs::path committed = kPictures / name;
    if (!fs::exists(committed)) continue;  // taken, but not (yet) committed
    ++compared;
    const Difference d = compare(committed, entry.path());
    EXPECT_TRUE(d.problem.empty()) << "docs/screenshots/" << name << " " << d.problem
                                   << ": it shows an older game. Regenerate it with `" << script
                                   << "` (after `cmake --build --preset release`), look at it and commit it.";
  }
  EXPECT_GT(compared, 0) << script << " took none of the committed pictures";
}

TEST(DocumentedPictures, EveryReadmePictureIsTakenByAScriptOrShowsAnEarlierState) {
  std::string scripts;
  for (const char* script : kScripts) scripts += read_all(kSource / script);
  const std::set<std::string> pictures = readme_pictures();
  ASSERT_FALSE(pictures.empty()) << "the README shows no picture of docs/screenshots";
  for (const std::string& name : pictures) {
    EXPECT_TRUE(fs::exists(kPictures / name)) << "README.md shows docs/screenshots/" << name << ", which is missing";
    if (kEarlierStates.count(name) > 0) continue;
    EXPECT_NE(scripts.find("$out/" + name), std::string::npos)
        << "README.md shows docs/screenshots/" << name
        << ", which no screenshot script takes: add it to scripts/frontend_screenshots or "
           "scripts/gameplay_screenshots";
  }
}

TEST(DocumentedPictures, FrontEndPicturesMatchAFreshPhotograph) {
  expect_committed_pictures_fresh("scripts/frontend_screenshots");
}

TEST(DocumentedPictures, GameplayPicturesMatchAFreshPhotograph) {
  expect_committed_pictures_fresh("scripts/gameplay_screenshots");
}

}  // namespace
