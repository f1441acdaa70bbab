// Tile layers of a map drawn in the world: each cell the atlas frame of its
// tile id, flipped as Tiled flips it, only the cells in view, and pixel for
// pixel what sprites of the same frames would draw.

#include "engine/render/tile_layer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/object.h"
#include "engine/platform/assets.h"
#include "engine/render/atlas.h"
#include "engine/render/png_file.h"
#include "engine/render/renderer.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_engine.h"

namespace {

namespace fs = std::filesystem;

const fs::path kFixture = fs::path(BUSLINE_TEST_DATA_DIR) / "maps";
constexpr std::uint32_t kAcross = engine::kTileFlippedAcross, kDown = engine::kTileFlippedDown,
                        kDiagonal = engine::kTileFlippedDiagonally;

// The fixture's pictures (tiles.atlas.json: 00_red, 01_green, 03_yellow
// (no 02), 8x8 pixels, a white mark top left and a black one top right)
// while the test runs.
class TileLayers : public ::testing::Test {
 protected:
  void SetUp() override { engine::set_assets_dir(kFixture); }
  void TearDown() override { engine::set_assets_dir(previous_); }

  // A scene of a camera and a map of one tile layer of columns x rows
  // tiles of 8 m (ids as Tiled writes them, row by row from the top).
  void load_map(const std::string& camera, int columns, int rows, const std::string& ids) {
    fs::create_directories(dir_ / "maps");
    fs::create_directories(dir_ / "scenes");
    fs::copy_file(kFixture / "maps" / "tiles.tsj", dir_ / "maps" / "tiles.tsj");
    fs::copy_file(kFixture / "maps" / "tiles.png", dir_ / "maps" / "tiles.png");
    const std::string w = std::to_string(columns), h = std::to_string(rows);
    std::ofstream(dir_ / "maps" / "ground.tmj") << R"({"type": "map", "width": )" << w << R"(, "height": )" << h
                                                << R"(, "tilewidth": 32, "tileheight": 32, "infinite": false,
              "tilesets": [{"firstgid": 1, "source": "tiles.tsj"}],
              "layers": [{"type": "tilelayer", "id": 1, "name": "Ground", "width": )"
                                                << w << R"(, "height": )" << h << R"(, "data": [)" << ids << "]}]}";
    std::ofstream(dir_ / "scenes" / "Tiles.json")
        << R"({"objects": [)" << camera << R"(, {"name": "Town", "map": "ground"}]})";
    engine_->load_scene_file_now(dir_ / "scenes" / "Tiles.json");
    testing_support::run_frames(*engine_, 1);
  }

  const engine::TileLayer& layer() { return *engine_->find("Town/Ground")->get_component<engine::TileLayer>(); }

  // The frame's pixels, as 32-bit values in the renderer's format.
  std::vector<std::uint32_t> photograph(const std::string& name) {
    const fs::path file = dir_ / (name + ".png");
    engine_->module<engine::Renderer>()->save_screenshot(file);
    std::string error;
    SDL_Surface* shot = engine::read_png(file, error);
    EXPECT_NE(shot, nullptr) << error;
    std::vector<std::uint32_t> pixels;
    if (shot == nullptr) return pixels;
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
    for (int y = 0; y < argb->h; ++y) {
      const auto* row =
          reinterpret_cast<const std::uint32_t*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
      pixels.insert(pixels.end(), row, row + argb->w);
    }
    SDL_FreeSurface(argb);
    SDL_FreeSurface(shot);
    return pixels;
  }

  fs::path previous_ = engine::assets_dir();
  testing_support::TempFolder dir_{"tile-layer"};
  std::unique_ptr<engine::Engine> engine_ = testing_support::make_test_engine();
};

std::string camera(float zoom, float x, float y, float rotation) {
  return R"({"name": "Camera", "position": [)" + std::to_string(x) + ", " + std::to_string(y) + R"(], "rotation": )" +
         std::to_string(rotation) + R"(, "components": [{"type": "Camera", "depth": 1, "zoom": )" +
         std::to_string(zoom) + R"(, "background": "#000000"}]})";
}

TEST_F(TileLayers, EachCellIsTheFrameOfItsTileIdAndEmptyCellsHaveNone) {
  load_map(camera(16, 8, -8, 0), 2, 2, "1, 2, 0, 4");
  const engine::Atlas& atlas = engine::atlas_file("tiles.atlas.json");
  const auto expect_frame = [&](int column, int row, const char* frame) {
    const engine::Shape::Area* area = layer().frame_at(column, row);
    ASSERT_NE(area, nullptr) << frame;
    EXPECT_FLOAT_EQ(area->x0 * static_cast<float>(atlas.width), static_cast<float>(atlas.find(frame)->x)) << frame;
    EXPECT_FLOAT_EQ(area->y0 * static_cast<float>(atlas.height), static_cast<float>(atlas.find(frame)->y)) << frame;
  };
  expect_frame(0, 0, "00_red");
  expect_frame(1, 0, "01_green");
  expect_frame(1, 1, "03_yellow");
  EXPECT_EQ(layer().frame_at(0, 1), nullptr);
  EXPECT_EQ(layer().columns(), 2);
  EXPECT_FLOAT_EQ(layer().tile_size(), 8.0f);  // 32 Tiled pixels at 4 to the metre
}

// The tile layer and sprites of the same frames, at the tiles' places,
// through cameras at 1x and 2x pictures, turned and not.
TEST_F(TileLayers, DrawsPixelForPixelWhatSpritesOfItsFramesDraw) {
  struct View {
    float zoom, x, y, rotation;
  } views[] = {{16, 8, -8, 0}, {4, 3, -5, 0}, {24, 6, -9, 30}, {1, 0, 0, -75}};
  for (const View& v : views) {
    load_map(camera(v.zoom, v.x, v.y, v.rotation), 2, 2, "1, 2, 0, 4");
    const auto tiles = photograph("tiles");
    // Cells are 8 m: column c, row r is centred at (8c + 4, -8r - 4).
    auto sprite = [](const char* name, const char* frame, int x, int y) {
      return std::string(R"({"name": ")") + name + R"(", "position": [)" + std::to_string(x) + ", " +
             std::to_string(y) + R"(], "components": [{"type": "Sprite", "atlas": "tiles.atlas.json", "frame": ")" +
             frame + R"(", "size": [8, 8]}]})";
    };
    testing_support::load_scene_text(
        *engine_, R"({"objects": [)" + camera(v.zoom, v.x, v.y, v.rotation) + ", " + sprite("A", "00_red", 4, -4) +
                      ", " + sprite("B", "01_green", 12, -4) + ", " + sprite("C", "03_yellow", 12, -12) + "]}");
    testing_support::run_frames(*engine_, 1);
    const auto sprites = photograph("sprites");
    ASSERT_EQ(tiles.size(), sprites.size());
    std::size_t differ = 0, lit = 0;
    for (std::size_t i = 0; i < tiles.size(); ++i) {
      differ += tiles[i] != sprites[i];
      lit += (tiles[i] & 0xFFFFFF) != 0;
    }
    EXPECT_EQ(differ, 0u) << "zoom " << v.zoom << ", turned " << v.rotation;
    EXPECT_GT(lit, 0u) << "zoom " << v.zoom;  // the tiles are on the screen
    fs::remove_all(dir_ / "maps");
    fs::remove_all(dir_ / "scenes");
  }
}

// Tiled's flips: across, down, diagonal (x and y swapped first).
TEST_F(TileLayers, FlippedTilesShowTheirMarksWhereTiledShowsThem) {
  // The white mark's quarter of an 8 m tile (1 = the tile's top left)
  // and the black mark's, for each flip.
  struct Case {
    std::uint32_t flips;
    int white_x, white_y, black_x, black_y;  // which side: 0 left/top, 1 right/bottom
  } cases[] = {{0, 0, 0, 1, 0},
               {kAcross, 1, 0, 0, 0},
               {kDown, 0, 1, 1, 1},
               {kDiagonal, 0, 0, 0, 1},
               {kDiagonal | kAcross, 1, 0, 1, 1},  // turned a quarter clockwise
               {kDiagonal | kDown, 0, 1, 0, 0},    // a quarter anticlockwise
               {kDiagonal | kAcross | kDown, 1, 1, 1, 0}};
  for (const Case& c : cases) {
    load_map(camera(45, 4, -4, 0), 1, 1, std::to_string(c.flips | 1u));
    const auto pixels = photograph("flip");

    // The tile fills 360 px round the centre of 1280x720; the marks'
    // centres lie 1.25 m (about 56 px) in from the corners they are in,
    // the black one 0.5 m down.
    auto at = [&](int side_x, int side_y, float in_x, float in_y) {
      const int x = 640 + static_cast<int>((side_x == 0 ? -4.0f + in_x : 4.0f - in_x) * 45);
      const int y = 360 + static_cast<int>((side_y == 0 ? -4.0f + in_y : 4.0f - in_y) * 45);
      return pixels[static_cast<std::size_t>(y) * 1280 + static_cast<std::size_t>(x)] & 0xFFFFFF;
    };
    const bool diagonal = (c.flips & kDiagonal) != 0;
    // The black mark is 3 px along the top and 2 down: across and down swap with the diagonal.
    const float bx = diagonal ? 0.5f : 1.0f, by = diagonal ? 1.0f : 0.5f;
    EXPECT_EQ(at(c.white_x, c.white_y, 0.75f, 0.75f), 0xFFFFFFu) << c.flips;
    EXPECT_EQ(at(c.black_x, c.black_y, bx, by), 0x000000u) << c.flips;
    EXPECT_EQ(at(1 - c.white_x, 1 - c.white_y, 0.75f, 0.75f), 0xC82828u) << c.flips;  // the red of the tile
    fs::remove_all(dir_ / "maps");
    fs::remove_all(dir_ / "scenes");
  }
}

// A large layer asks for only the cells the viewport shows, however the
// view is turned.
TEST_F(TileLayers, OnlyTheCellsInViewAreDrawn) {
  engine::TileLayer layer;
  engine::MapTiles tiles;
  tiles.columns = 400;
  tiles.rows = 200;
  tiles.tile_size = 4;
  tiles.tileset = "tiles";
  tiles.cells.assign(400u * 200u, 1);
  struct Where : engine::SceneContext {
    std::string text() const override { return "test"; }
  } where;
  layer.take_tiles(tiles, where);
  const engine::ScreenRect view{0, 0, 1280, 720};
  // 16 px a metre: 64 px a tile; the layer's corner 100 tiles west and 50 north of the view's top left.
  const auto straight = layer.range_in_view({-6400, -3200}, {16, 0}, {0, -16}, view);
  EXPECT_EQ(straight.column0, 100);
  EXPECT_EQ(straight.column1, 121);  // 1280 / 64 = 20 tiles, and the one the edge touches
  EXPECT_EQ(straight.row0, 50);
  EXPECT_EQ(straight.row1, 62);
  // Turned 45 degrees: the view's corners reach further each way, but no more than its diagonal.
  const float c = 16 * 0.70710678f;
  // The view's centre on the layer's point 400 m east, 400 m south of its corner.
  const auto turned = layer.range_in_view({640, 360 - 800 * c}, {c, c}, {c, -c}, view);
  EXPECT_FALSE(turned.empty());
  const int cells = (turned.column1 - turned.column0) * (turned.row1 - turned.row0);
  EXPECT_LE(cells, 32 * 32);
  // Out of sight: nothing.
  EXPECT_TRUE(layer.range_in_view({5000, 5000}, {16, 0}, {0, -16}, view).empty());
}

// Neighbouring tiles meet without a line of the background between them at
// any zoom and camera position, as they must when the town is seen from afar.
TEST_F(TileLayers, NeighboursMeetWithoutAGapBetweenThem) {
  for (const float zoom : {5.37f, 3.1f, 13.9f}) {
    const std::string blue = R"({"name": "Camera", "position": [11.3, -12.1], "components": [{"type": "Camera",)"
                             R"( "depth": 1, "zoom": )" +
                             std::to_string(zoom) + R"(, "background": "#0000ff"}]})";
    load_map(blue, 3, 3, "1, 1, 1, 1, 1, 1, 1, 1, 1");
    const auto pixels = photograph("tiles");
    // The layer's 24 m square on the 1280x720 screen, two pixels in from its
    // edges: the camera stands on a whole pixel, so the edges land within a
    // pixel of their exact place.
    const int x0 = static_cast<int>(std::ceil(640 - 11.3f * zoom)) + 2, x1 = static_cast<int>(640 + 12.7f * zoom) - 2;
    const int y0 = static_cast<int>(std::ceil(360 - 12.1f * zoom)) + 2, y1 = static_cast<int>(360 + 11.9f * zoom) - 2;
    int background = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) background += (pixels[static_cast<std::size_t>(y * 1280 + x)] & 0xFFFFFF) == 0xFF;
    EXPECT_EQ(background, 0) << "zoom " << zoom;
    fs::remove_all(dir_ / "maps");
    fs::remove_all(dir_ / "scenes");
  }
}

}  // namespace
