// The world's pictures: drawn from the SVG drawings under art/ by
// scripts/make_art and committed.

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/render/png_file.h"
#include "tests/support/temp_folder.h"

namespace {

// Found relative to the assets folder. The commands below put it in single quotes so that spaces
// in the path do not split it.
const std::string kScript = std::string(BUSLINE_ASSETS_DIR) + "/../scripts/make_art";

// Runs a command; its exit status and what it wrote on stderr.
std::pair<int, std::string> run(const std::string& command) {
  std::string output;
  // The redirection puts stdout and stderr into one pipe, so the text returned holds both.
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  // A pipe that does not open gives -1, which tests expecting 0 report along with this text.
  if (pipe == nullptr) return {-1, "cannot run: " + command};
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
  // pclose gives the wait status, not the bare exit code, so compare it with 0 only. It also waits
  // for the command to end, so files the command wrote can be read afterwards.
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
  // The temporary stream closes at the end of the statement, so the drawing is on disk before the
  // script runs. A good drawing sits beside the broken one to show that one failure holds back the
  // whole picture.
  std::ofstream(dir / "art" / "things" / "good.svg")
      << R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8"/></svg>)";
  // The tag is cut off before its closing bracket, so this is not well-formed XML.
  std::ofstream(dir / "art" / "things" / "broken.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="8")";
  const auto [status, output] =
      run("python3 '" + kScript + "' --art '" + (dir / "art").string() + "' --out '" + (dir / "out").string() + "'");
  EXPECT_NE(status, 0) << output;
  EXPECT_NE(output.find("things/broken.svg"), std::string::npos) << output;
  EXPECT_NE(output.find("does not convert"), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(dir / "out" / "things.png")) << "nothing is written from a broken drawing";
}

// A tile: asphalt, and with a line, a yellow line along its bottom three rows.
std::string drawing(int width, int height, bool line = false) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
         std::to_string(height) + "\"><rect width=\"" + std::to_string(width) + "\" height=\"" +
         std::to_string(height) + "\" fill=\"#4a4d52\"/>" +
         (line ? "<rect x=\"0\" y=\"" + std::to_string(height - 3) + "\" width=\"" + std::to_string(width) +
                     "\" height=\"3\" fill=\"#f5c542\"/>"
               : "") +
         "</svg>";
}

// Runs make_art on a tileset folder art/town holding `tiles` (file name, width, height).
std::pair<int, std::string> make_tileset(const testing_support::TempFolder& dir,
                                         const std::vector<std::tuple<std::string, int, int>>& tiles) {
  std::filesystem::create_directories(dir / "art" / "town");
  std::filesystem::create_directories(dir / "out");
  std::filesystem::create_directories(dir / "maps");
  // The file name picks the drawing: a name containing "line" gets the yellow line, any other
  // plain asphalt.
  for (const auto& [name, width, height] : tiles)
    std::ofstream(dir / "art" / "town" / name) << drawing(width, height, name.find("line") != std::string::npos);
  return run("python3 '" + kScript + "' --art '" + (dir / "art").string() + "' --out '" + (dir / "out").string() +
             "' --maps '" + (dir / "maps").string() + "'");
}

// Gives 00_tile.svg to 07_tile.svg, each 16x16, with the index equal to the id. Tests spoil one
// entry by its index, and the single leading "0" suits ids below ten.
std::vector<std::tuple<std::string, int, int>> eight_tiles() {
  std::vector<std::tuple<std::string, int, int>> tiles;
  for (int id = 0; id < 8; ++id) tiles.emplace_back("0" + std::to_string(id) + "_tile.svg", 16, 16);
  return tiles;
}

TEST(Art, ATilesetGivesTiledItsTilesInIdOrderWholeRowsOfEight) {
  const testing_support::TempFolder dir("art");
  const auto [status, output] = make_tileset(dir, eight_tiles());
  ASSERT_EQ(status, 0) << output;
  std::ifstream tileset(dir / "maps" / "town.tsj");
  const std::string text((std::istreambuf_iterator<char>(tileset)), std::istreambuf_iterator<char>());
  // Eight 16 px tiles at a quarter of their size are 4 px each, which makes one row of 32x4.
  for (const char* field : {"\"columns\":8", "\"tilecount\":8", "\"imagewidth\":32", "\"imageheight\":4",
                            "\"tilewidth\":4", "\"image\":\"town.png\""})
    EXPECT_NE(text.find(field), std::string::npos) << field << " in\n" << text;
  std::ifstream preview(dir / "maps" / "town.png", std::ios::binary);
  // A PNG starts with an 8-byte signature, then the 4-byte length and 4-byte type of its header
  // chunk. Width follows at byte 16 and height at byte 20, so 24 bytes are enough.
  char header[24] = {};
  preview.read(header, sizeof header);
  // PNG stores numbers with the high byte first. The casts keep a byte of 0x80 or more from
  // turning negative before the shift.
  const auto big_endian = [&](int at) {
    return (static_cast<unsigned char>(header[at]) << 24) | (static_cast<unsigned char>(header[at + 1]) << 16) |
           (static_cast<unsigned char>(header[at + 2]) << 8) | static_cast<unsigned char>(header[at + 3]);
  };
  EXPECT_EQ(big_endian(16), 32) << "the preview is 8 tiles across at a quarter of their size";
  EXPECT_EQ(big_endian(20), 4);
  std::ifstream atlas(dir / "out" / "town.atlas.json");
  const std::string frames((std::istreambuf_iterator<char>(atlas)), std::istreambuf_iterator<char>());
  // A frame takes the file's name without its extension.
  EXPECT_NE(frames.find("\"07_tile\""), std::string::npos) << frames;
}

// A renderer's filter reads a pixel past a tile's edge: there the atlas must
// hold the tile's own edge (a line along the edge, not the asphalt of a copy
// drawn a little larger, which put a dark tick in the line at every tile edge).
TEST(Art, ATilesPaddingRepeatsItsOwnEdgePixels) {
  const testing_support::TempFolder dir("art");
  auto tiles = eight_tiles();
  // Keeps the id 03, so the set stays complete, while "line" in the name makes make_tileset draw
  // the yellow line.
  std::get<0>(tiles[3]) = "03_line.svg";
  const auto [status, output] = make_tileset(dir, tiles);
  ASSERT_EQ(status, 0) << output;
  std::ifstream atlas(dir / "out" / "town.atlas.json");
  const std::string frames((std::istreambuf_iterator<char>(atlas)), std::istreambuf_iterator<char>());
  int x = 0, y = 0;
  const auto at = frames.find("\"03_line\"");
  ASSERT_NE(at, std::string::npos) << frames;
  // Reads the first two numbers in the first bracket after the frame's name as the tile's corner.
  ASSERT_EQ(std::sscanf(frames.c_str() + frames.find('[', at), "[%d, %d", &x, &y), 2) << frames;
  for (const char* picture : {"town.png", "town@2x.png"}) {
    // The atlas position is in pixels of the plain picture, so the @2x picture needs it doubled.
    const int scale = std::strchr(picture, '@') != nullptr ? 2 : 1;
    std::string error;
    SDL_Surface* read = engine::read_png(dir / "out" / picture, error);
    ASSERT_NE(read, nullptr) << error;
    // A known format of 4 bytes per pixel lets rgb() below find a pixel by simple arithmetic.
    SDL_Surface* shot = SDL_ConvertSurfaceFormat(read, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(read);
    ASSERT_NE(shot, nullptr) << SDL_GetError();
    const auto rgb = [&](int px, int py) {
      Uint32 value = 0;
      // Rows are pitch bytes apart, which can be more than width times 4.
      std::memcpy(&value, static_cast<const Uint8*>(shot->pixels) + py * shot->pitch + px * 4, 4);
      Uint8 r = 0, g = 0, b = 0;
      SDL_GetRGB(value, shot->format, &r, &g, &b);
      return std::array<int, 3>{r, g, b};
    };
    // The same colours as #f5c542 and #4a4d52 in drawing().
    const std::array<int, 3> yellow{0xf5, 0xc5, 0x42}, asphalt{0x4a, 0x4d, 0x52};
    // At scale 2 the tile is 32 px wide and the line fills rows 26 to 31, so row 25 is the last
    // asphalt.
    const int left = x * scale, top = y * scale, side = 16 * scale;
    // Beside the line's rows, left and right, and below it; beside the asphalt above it.
    for (int row = side - 3 * scale; row < side; ++row) {
      EXPECT_EQ(rgb(left - 1, top + row), yellow) << picture << " left of row " << row;
      EXPECT_EQ(rgb(left + side, top + row), yellow) << picture << " right of row " << row;
    }
    // The row just above the line must have asphalt beside it, which shows that the padding
    // follows the edge row by row.
    EXPECT_EQ(rgb(left - 1, top + side - 3 * scale - 1), asphalt) << picture;
    EXPECT_EQ(rgb(left + side, top + side - 3 * scale - 1), asphalt) << picture;
    // Columns -1 and side lie diagonally off the corners, so the corner padding is checked too.
    for (const int column : {-1, 0, side / 2, side})
      EXPECT_EQ(rgb(left + column, top + side), yellow) << picture << " below column " << column;
    SDL_FreeSurface(shot);
  }
}

TEST(Art, ABadTilesetFailsNamingTheDrawing) {
  struct Case {
    std::string what;
    std::vector<std::tuple<std::string, int, int>> tiles;
    std::string message;
  };
  // Renaming tile 3 to id 8 leaves 0, 1, 2, 4, so the gap shows at 04_tile.svg, the file the
  // message names.
  auto gap = eight_tiles();
  std::get<0>(gap[3]) = "08_tile.svg";
  // Two files now claim id 2. The expected text stops at "02_", so it does not matter which of
  // them is named as the first holder.
  auto twice = eight_tiles();
  std::get<0>(twice[3]) = "02_again.svg";
  auto sizes = eight_tiles();
  std::get<1>(sizes[5]) = 32;
  auto unnamed = eight_tiles();
  std::get<0>(unnamed[4]) = "grass.svg";
  // Seven tiles remain, ids 0 to 6, so the last one named is 06_tile.svg.
  auto short_row = eight_tiles();
  short_row.pop_back();
  const std::vector<Case> cases = {
      {"an id missing", gap, "art/town/04_tile.svg: tile id 3 is missing before it"},
      {"an id twice", twice, "has tile id 2, as art/town/02_"},
      {"a tile of another size", sizes, "art/town/05_tile.svg is 32x16 px: every tile of art/town is 16x16 px"},
      {"a name without its id", unnamed, "art/town/grass.svg: a tile's name starts with its id"},
      {"a row not full", short_row, "art/town/06_tile.svg is tile 6: Tiled counts whole rows of 8 tiles"},
  };
  for (const auto& c : cases) {
    // A new folder for each case keeps drawings of the previous case out of this tileset.
    const testing_support::TempFolder dir("art");
    const auto [status, output] = make_tileset(dir, c.tiles);
    EXPECT_NE(status, 0) << c.what << ": " << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << c.what << ": " << output;
    EXPECT_FALSE(std::filesystem::exists(dir / "maps" / "town.tsj")) << c.what << ": nothing is written";
  }
}

}  // namespace
