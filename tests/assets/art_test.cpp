// The world's pictures: drawn from the SVG drawings under art/ by
// scripts/make_art and committed.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "tests/support/temp_folder.h"

namespace {

const std::string kScript = std::string(BUSLINE_ASSETS_DIR) + "/../scripts/make_art";

// Runs a command; its exit status and what it wrote on stderr.
std::pair<int, std::string> run(const std::string& command) {
  std::string output;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return {-1, "cannot run: " + command};
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  return {pclose(pipe), output};
}

TEST(Art, PicturesAreWhatTheirDrawingsMake) {
  const auto [status, output] = run("python3 '" + kScript + "' --check");
  EXPECT_EQ(status, 0) << output << "run python3 scripts/make_art and commit assets/pictures";
}

TEST(Art, ADrawingThatDoesNotConvertFailsWithItsNameAndTheConvertersMessage) {
  const testing_support::TempFolder dir("art");
  std::filesystem::create_directories(dir / "art" / "things");
  std::filesystem::create_directories(dir / "out");
  std::ofstream(dir / "art" / "things" / "good.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8"/></svg>)";
  std::ofstream(dir / "art" / "things" / "broken.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="8")";
  const auto [status, output] =
      run("python3 '" + kScript + "' --art '" + (dir / "art").string() + "' --out '" + (dir / "out").string() + "'");
  EXPECT_NE(status, 0) << output;
  EXPECT_NE(output.find("things/broken.svg"), std::string::npos) << output;
  EXPECT_NE(output.find("does not convert"), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(dir / "out" / "things.png")) << "nothing is written from a broken drawing";
}

}  // namespace
