// Smaller copies of pictures for drawing far out: the box filter, and a
// sprite drawn at a third of its size taking the half-size copy; larger ones
// for a screen picture drawn at twice its size.

#include "engine/render/picture_levels.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/platform/assets.h"
#include "engine/render/png_file.h"
#include "engine/render/renderer.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_engine.h"

namespace {

using Rgba = std::array<Uint8, 4>;

// Takes the pixels row by row from the top left; there must be at least w * h of them, as nothing
// checks. The caller frees the surface.
SDL_Surface* surface_of(int w, int h, const std::vector<Rgba>& pixels) {
  // RGBA32 means the bytes lie in memory as R, G, B, A on any machine, which is what lets an Rgba
  // be copied in as it is.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + 4 * x, pixels[y * w + x].data(), 4);
  return s;
}

// Converts nothing: the surface must have four bytes a pixel in R, G, B, A order, and x and y must
// lie inside it. Rows are found by the pitch, which may be more than 4 * w.
Rgba at(const SDL_Surface* s, int x, int y) {
  Rgba p;
  std::memcpy(p.data(), static_cast<const Uint8*>(s->pixels) + y * s->pitch + 4 * x, 4);
  return p;
}

// Colours are weighted by their alpha. One red pixel among three clear ones gives alpha 255 / 4,
// rounded to 64, and stays at red 255; a plain average would have darkened the red to 64 as well.
// For the stripes 510 / 4 = 127.5 rounds up to 128.
TEST(PictureLevels, HalfSizeAveragesFourPixelsInPremultipliedAlpha) {
  const Rgba black{0, 0, 0, 255}, white{255, 255, 255, 255}, red{255, 0, 0, 255}, clear{0, 0, 0, 0};
  const struct {
    const char* what;
    std::vector<Rgba> four;  // top left, top right, bottom left, bottom right
    Rgba half;
  } cases[] = {
      {"one-pixel stripes give their grey", {black, white, black, white}, {128, 128, 128, 255}},
      {"one opaque pixel among see-through ones keeps its colour", {red, clear, clear, clear}, {255, 0, 0, 64}},
      {"see-through stays see-through", {clear, clear, clear, clear}, {0, 0, 0, 0}},
      {"half-transparent white over nothing",
       {{255, 255, 255, 128}, clear, {255, 255, 255, 128}, clear},
       {255, 255, 255, 64}},
  };
  for (const auto& c : cases) {
    SDL_Surface* in = surface_of(2, 2, c.four);
    std::string error;
    SDL_Surface* half = engine::half_size(in, error);
    ASSERT_NE(half, nullptr) << c.what << ": " << error;
    EXPECT_EQ(half->w, 1);
    EXPECT_EQ(at(half, 0, 0), c.half) << c.what;
    SDL_FreeSurface(half);
    SDL_FreeSurface(in);
  }
  // Three columns do not pair up, so the picture is refused with null and a message giving its
  // size, rather than having a column dropped.
  SDL_Surface* odd = surface_of(3, 2, std::vector<Rgba>(6, black));
  std::string error;
  EXPECT_EQ(engine::half_size(odd, error), nullptr);
  EXPECT_NE(error.find("3x2"), std::string::npos) << error;
  SDL_FreeSurface(odd);
}

// A frame of one-pixel black and white stripes drawn at a third of its size:
// sampled from the picture itself it comes out black and white at random;
// from the half-size copy it is the grey the eye would see.
TEST(PictureLevels, AStripedFrameDrawnFarOutComesOutItsAverageGrey) {
  const testing_support::TempFolder assets("picture_levels");
  std::filesystem::create_directories(assets / "pictures");
  // Columns one pixel wide, black on even x and white on odd, so any two neighbours average to
  // 127.5.
  std::vector<Rgba> stripes;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) stripes.push_back(x % 2 == 0 ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255});
  SDL_Surface* picture = surface_of(64, 32, stripes);
  std::string error;
  ASSERT_TRUE(engine::write_png(picture, assets / "pictures" / "stripes_far.png", error)) << error;
  SDL_FreeSurface(picture);
  // The unnamed stream is closed at the end of this statement, so the atlas is complete on disk
  // before an engine reads it.
  std::ofstream(assets / "pictures" / "stripes_far.atlas.json")
      << R"({"picture": "stripes_far.png", "size": [64, 32], "frames": {"stripes": [0, 0, 64, 32]}})";
  // The assets folder is a setting shared by the whole program, so it is remembered here and put
  // back after each round for the tests that follow.
  const std::filesystem::path game_assets = engine::assets_dir();
  // The 64-pixel frame is 4 m wide, 16 px a metre. At zoom 5.6 it is drawn at 0.35 of its size,
  // below a half, so the half-size copy serves; at 12 it is drawn at 0.75, where that copy would
  // be too small, so the picture itself is used.
  for (const auto& [zoom, file] : {std::pair{5.6f, "stripes_far.png#half"}, std::pair{12.0f, "stripes_far.png"}}) {
    auto e = testing_support::make_test_engine();
    // Must come before the scene is loaded, so that the atlas is looked for in the temporary
    // folder.
    engine::set_assets_dir(assets.path());
    testing_support::load_scene_text(*e, R"({"objects": [
      {"name": "Camera", "components": [{"type": "Camera", "depth": 1, "zoom": )" +
                                             std::to_string(zoom) +
                                             R"(, "background": "#ff0000"}]},
      {"name": "Stripes", "components": [{"type": "Sprite", "atlas": "stripes_far.atlas.json", "frame": "stripes"}]}
    ]})");
    testing_support::run_frames(*e, 1);
    auto& renderer = *e->module<engine::Renderer>();
    // Keeps the last picture drawn, which is enough as the scene has a single sprite.
    std::string drawn;
    for (const auto& call : renderer.record_frame())
      if (call.kind == engine::RecordedCall::Kind::Picture) drawn = call.text;
    EXPECT_EQ(drawn, file) << zoom << " px a metre";
    if (zoom < 6) {
      renderer.save_screenshot(assets / "far.png");
      SDL_Surface* shot = engine::read_png(assets / "far.png", error);
      ASSERT_NE(shot, nullptr) << error;
      // The middle of the sprite (4 m x 2 m, 22 x 11 px here), clear of its edges.
      int pixels = 0, grey = 0;
      // 17 x 7 pixels round the centre, inside the sprite's 22 x 11, so the red background cannot
      // blend into the sample.
      for (int y = shot->h / 2 - 3; y <= shot->h / 2 + 3; ++y)
        for (int x = shot->w / 2 - 8; x <= shot->w / 2 + 8; ++x) {
          const Rgba p = at(shot, x, y);
          ++pixels;
          // Within 8 levels of 128 in all three channels: black, white and the red background each
          // fall outside.
          grey += std::abs(p[0] - 128) <= 8 && std::abs(p[1] - 128) <= 8 && std::abs(p[2] - 128) <= 8;
        }
      EXPECT_EQ(grey, pixels) << "far out, the stripes should average to grey";
      SDL_FreeSurface(shot);
    }
    engine::set_assets_dir(game_assets);
  }
}

// The mark goes before the extension and the folder is kept. In a.b/plain the dot belongs to the
// folder, so the mark goes at the very end.
TEST(PictureLevels, DoubleSizeFileSitsBesideTheFile) {
  for (const auto& [file, twice] : {std::pair{"bus.png", "bus@2x.png"}, std::pair{"hud/gas.png", "hud/gas@2x.png"},
                                    std::pair{"a.b/plain", "a.b/plain@2x"}})
    EXPECT_EQ(engine::double_size_picture(file), twice) << file;
}

// A screen picture 16 px across as a file: drawn 16 or 20 px across, from its
// file; 32 px across, from its @2x file where there is one.
TEST(PictureLevels, AScreenPictureDrawnLargeTakesItsDoubleSizeFile) {
  const testing_support::TempFolder assets("picture_levels_2x");
  std::filesystem::create_directories(assets / "pictures");
  std::string error;
  // Only sharp.png gets a double-size partner; soft.png has none, to show that drawing then falls
  // back to the file itself.
  for (const auto& [file, side] :
       {std::pair{"sharp.png", 16}, std::pair{"sharp@2x.png", 32}, std::pair{"soft.png", 16}}) {
    // One flat colour will do, since only the file chosen and the width drawn are checked, not the
    // pixels.
    SDL_Surface* picture = surface_of(side, side, std::vector<Rgba>(side * side, Rgba{0, 200, 0, 255}));
    ASSERT_TRUE(engine::write_png(picture, assets / "pictures" / file, error)) << error;
    SDL_FreeSurface(picture);
  }
  const std::filesystem::path game_assets = engine::assets_dir();
  struct Case {
    const char* image;
    int side;
    const char* drawn;
  };
  // 20 px is 1.25 times the file's size and still uses the plain file; 32 px is twice its size and
  // takes the larger one if it exists.
  for (const Case& c : {Case{"sharp.png", 16, "sharp.png"}, Case{"sharp.png", 20, "sharp.png"},
                        Case{"sharp.png", 32, "sharp@2x.png"}, Case{"soft.png", 32, "soft.png"}}) {
    auto e = testing_support::make_test_engine();
    engine::set_assets_dir(assets.path());
    const std::string side = std::to_string(c.side);
    testing_support::load_scene_text(*e, R"({"objects": [
      {"name": "Camera", "components": [{"type": "Camera", "depth": 1, "background": "#000000"}]},
      {"name": "Badge", "components": [{"type": "Picture", "image": ")" +
                                             std::string(c.image) +
                                             R"(", "anchor": "topLeft", "offset": [0, 0], "size": [)" + side + ", " +
                                             side + R"(]}]}
    ]})");
    testing_support::run_frames(*e, 1);
    std::vector<std::pair<std::string, float>> drawn;
    for (const auto& call : e->module<engine::Renderer>()->record_frame())
      if (call.kind == engine::RecordedCall::Kind::Picture) drawn.emplace_back(call.text, call.rect.w);
    // Checked first, as drawn[0] below needs an entry; the badge is the only picture in the scene.
    ASSERT_EQ(drawn.size(), 1u) << c.image << " at " << c.side << " px";
    EXPECT_EQ(drawn[0].first, c.drawn) << c.image << " at " << c.side << " px";
    // The width is the one the scene asked for, whichever file was taken: a larger file adds
    // detail and must not change the layout.
    EXPECT_EQ(drawn[0].second, static_cast<float>(c.side)) << c.image << " at " << c.side << " px";
    engine::set_assets_dir(game_assets);
  }
}

}  // namespace
