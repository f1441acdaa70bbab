// Sliced pictures: a frame cut into nine whose corners keep their size on a
// sprite of any size, drawn as SDL draws the same nine parts copied directly,
// and the load errors of a slice that leaves a frame no middle.

#include "engine/render/picture_slices.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/render/atlas.h"
#include "engine/render/picture_levels.h"
#include "engine/render/png_file.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"
#include "tests/support/refused_scene.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_engine.h"

namespace {

TEST(PictureSlices, CornersKeepTheirSizeAndTheMiddleStretchesOrRepeats) {
  // A 10 x 4 picture area (fractions 0..1) with borders 0.1 / 0.2 / 0.3 / 0.4 of it.
  engine::Shape::Slice slice;
  slice.metres = {1, 0.5f, 2, 1};
  slice.picture = {0.1f, 0.2f, 0.3f, 0.4f};
  slice.middle_metres = {3, 1};
  const engine::Shape::Area area{0, 0, 1, 1};
  const struct {
    engine::Vec2 size;
    bool repeat;
    std::vector<float> xs, ys;  // the cuts from the left and from the top (local y up)
  } cases[] = {
      {{12, 4}, false, {-6, -5, 4, 6}, {2, 1.5f, -1, -2}},
      // Repeated, each middle takes the whole number of its own size nearest its space: 9 m / 3 m
      // across, 2.5 m / 1 m down (a half rounds up).
      {{12, 4}, true, {-6, -5, -2, 1, 4, 6}, {2, 1.5f, 1.5f - 2.5f / 3, 1.5f - 5.0f / 3, -1, -2}},
      // 10 m / 3 m rounds to 3 copies of 3.33 m.
      {{13, 4},
       true,
       {-6.5f, -5.5f, -5.5f + 10.0f / 3, -5.5f + 20.0f / 3, 4.5f, 6.5f},
       {2, 1.5f, 1.5f - 2.5f / 3, 1.5f - 5.0f / 3, -1, -2}},
      // Smaller than its borders: they shrink to fit, and no middle is left.
      {{1.5f, 4}, false, {-0.75f, -0.25f, 0.75f}, {2, 1.5f, -1, -2}},
  };
  for (const auto& c : cases) {
    slice.repeat_across = slice.repeat_down = c.repeat;
    std::vector<engine::PictureSlice> out;
    engine::slice_picture(c.size, area, slice, out);
    const std::size_t columns = c.xs.size() - 1, rows = c.ys.size() - 1;
    ASSERT_EQ(out.size(), columns * rows) << c.size.x;
    for (std::size_t j = 0; j < rows; ++j)
      for (std::size_t i = 0; i < columns; ++i) {
        const engine::PictureSlice& s = out[j * columns + i];
        EXPECT_NEAR(s.low.x, c.xs[i], 1e-4) << c.size.x << " " << i << "," << j;
        EXPECT_NEAR(s.high.x, c.xs[i + 1], 1e-4) << c.size.x << " " << i << "," << j;
        EXPECT_NEAR(s.high.y, c.ys[j], 1e-4) << c.size.x << " " << i << "," << j;
        EXPECT_NEAR(s.low.y, c.ys[j + 1], 1e-4) << c.size.x << " " << i << "," << j;
      }
    // The corners show the picture's corners, and the top left slice its top left border.
    EXPECT_FLOAT_EQ(out.front().uv.x0, 0);
    EXPECT_FLOAT_EQ(out.front().uv.y0, 0);
    EXPECT_FLOAT_EQ(out.back().uv.x1, 1);
    EXPECT_FLOAT_EQ(out.back().uv.y1, 1);
    if (columns > 2) {
      EXPECT_FLOAT_EQ(out.front().uv.x1, 0.1f);
      EXPECT_FLOAT_EQ(out[1].uv.x0, 0.1f);
      EXPECT_FLOAT_EQ(out[1].uv.x1, 0.7f);  // each copy of the middle shows the whole middle
    }
  }
}

// A sprite far larger than its middle (a damaged map's size) repeats at most
// kMostSliceCopies copies a side: the rest stretch, and the frame stays drawable.
TEST(PictureSlices, AHugeRepeatedSpriteTakesABoundedNumberOfCopies) {
  engine::Shape::Slice slice;
  slice.metres = {1, 1, 1, 1};
  slice.picture = {0.1f, 0.1f, 0.1f, 0.1f};
  slice.middle_metres = {0.0625f, 0.0625f};
  slice.repeat_across = slice.repeat_down = true;
  std::vector<engine::PictureSlice> out;
  engine::slice_picture({1e6f, 1e6f}, {0, 0, 1, 1}, slice, out);
  const std::size_t side = engine::kMostSliceCopies + 2;
  ASSERT_EQ(out.size(), side * side);
  EXPECT_FLOAT_EQ(out.front().low.x, -5e5f);
  EXPECT_FLOAT_EQ(out.back().high.x, 5e5f);
}

// A scene with one sprite of the world atlas at the origin.
std::string scene(const std::string& sprite, float zoom) {
  return R"({"objects": [
    {"name": "Camera", "components": [{"type": "Camera", "depth": 1, "zoom": )" +
         std::to_string(zoom) + R"(, "background": "#000000"}]},
    {"name": "Bus", "components": [{"type": "Sprite", "atlas": "world.atlas.json", )" +
         sprite + R"(}]}
  ]})";
}

Uint32 pixel(const SDL_Surface* s, int x, int y) {
  Uint32 v = 0;
  std::memcpy(&v, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(v, s->format, &r, &g, &b);
  return (Uint32{r} << 16) | (Uint32{g} << 8) | b;
}

int channel_gap(Uint32 a, Uint32 b) {
  int gap = 0;
  for (int shift : {0, 8, 16})
    gap = std::max(gap, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
  return gap;
}

// The engine's frame of a sliced sprite against SDL copying the nine parts
// (or the repeated ones) itself, from rectangles worked out here.
TEST(PictureSlices, ASlicedSpriteIsDrawnAsSdlCopiesItsPartsDirectly) {
  const engine::Atlas& atlas = engine::atlas_file("world.atlas.json");
  const engine::AtlasFrame f = *atlas.find("bus_city");
  const int l = 10, t = 8, r = 12, b = 6;  // pixels of the frame
  const float zoom = 16;                   // one pixel a texel of the 1x picture
  const struct {
    float w, h;  // metres
    bool across, down;
    const char* repeat;  // the field
  } cases[] = {{30, 9, false, false, "false"},
               {30, 9, true, true, "true"},
               {7, 20, true, true, "true"},
               {30, 9, true, false, "[true, false]"}};
  const testing_support::TempFolder dir("slices");
  for (const auto& c : cases) {
    auto e = testing_support::make_test_engine();
    testing_support::load_scene_text(
        *e, scene(R"("frame": "bus_city", "size": [)" + std::to_string(c.w) + ", " + std::to_string(c.h) +
                      R"(], "slice": [10, 8, 12, 6], "sliceRepeat": )" + c.repeat,
                  zoom));
    testing_support::run_frames(*e, 1);
    e->module<engine::Renderer>()->save_screenshot(dir / "engine.png");
    std::string error;
    SDL_Surface* drawn = engine::read_png(dir / "engine.png", error);
    ASSERT_NE(drawn, nullptr) << error;

    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, drawn->w, drawn->h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    SDL_Surface* picture = engine::read_picture(atlas.picture, error);
    ASSERT_NE(picture, nullptr) << error;
    SDL_Texture* texture = SDL_CreateTextureFromSurface(sdl, picture);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // The parts along one side: source start and length, screen start and length.
    struct Part {
      int from, length;
      int at, size;
    };
    auto parts = [&](int first, int frame, int low, int high, int screen0, int screen, bool repeat) {
      std::vector<Part> out{{first, low, screen0, low}};
      const int middle = frame - low - high, space = screen - low - high;
      const int n = repeat ? std::max(1, static_cast<int>(std::lround(static_cast<double>(space) / middle))) : 1;
      for (int i = 0; i < n; ++i) {
        const int a = screen0 + low + space * i / n, z = screen0 + low + space * (i + 1) / n;
        out.push_back({first + low, middle, a, z - a});
      }
      out.push_back({first + frame - high, high, screen0 + screen - high, high});
      return out;
    };
    const int sw = static_cast<int>(c.w * zoom), sh = static_cast<int>(c.h * zoom);
    const int x0 = drawn->w / 2 - sw / 2, y0 = drawn->h / 2 - sh / 2;
    for (const Part& py : parts(f.y, f.h, t, b, y0, sh, c.down))
      for (const Part& px : parts(f.x, f.w, l, r, x0, sw, c.across)) {
        const SDL_Rect from{px.from, py.from, px.length, py.length}, to{px.at, py.at, px.size, py.size};
        SDL_RenderCopy(sdl, texture, &from, &to);
      }
    SDL_RenderPresent(sdl);

    // Copied one to one, the corners are the frame's own pixels; elsewhere a
    // pixel matches when one within a pixel of it has its colour (SDL's
    // copies from a quad's picture coordinates may sample a texel over).
    auto in_corner = [&](int x, int y) {
      const bool left = x < x0 + l, right = x >= x0 + sw - r, top = y < y0 + t, bottom = y >= y0 + sh - b;
      return (left || right) && (top || bottom) && x >= x0 && x < x0 + sw && y >= y0 && y < y0 + sh;
    };
    int covered = 0, different = 0, corner_pixels = 0, corners_different = 0;
    for (int y = 1; y + 1 < drawn->h; ++y)
      for (int x = 1; x + 1 < drawn->w; ++x) {
        const Uint32 want = pixel(target, x, y);
        covered += want != 0;
        if (in_corner(x, y)) {
          ++corner_pixels;
          corners_different += channel_gap(pixel(drawn, x, y), want) > 8;
          continue;
        }
        bool found = false;
        for (int dy = -1; dy <= 1 && !found; ++dy)
          for (int dx = -1; dx <= 1 && !found; ++dx) found = channel_gap(pixel(drawn, x + dx, y + dy), want) <= 48;
        different += !found;
      }
    EXPECT_EQ(corner_pixels, (l + r) * (t + b)) << c.w;
    EXPECT_EQ(corners_different, 0) << c.w << " x " << c.h << ": the corners are not the frame's own";
    EXPECT_GT(covered, sw * sh / 2) << c.w;
    EXPECT_LT(different, covered / 200) << c.w << " x " << c.h << " repeated " << c.repeat << ": " << different
                                        << " of " << covered << " pixels differ";
    SDL_DestroyTexture(texture);
    SDL_FreeSurface(picture);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(target);
    SDL_FreeSurface(drawn);
  }
}

TEST(PictureSlices, ASliceLeavingAFrameNoMiddleIsALoadErrorNamingTheFileObjectAndFrame) {
  const engine::AtlasFrame f = *engine::atlas_file("world.atlas.json").find("bus_wheel");
  const std::string w = std::to_string(f.w), h = std::to_string(f.h);
  const struct {
    std::string fields;
    const char* named;
  } cases[] = {
      {R"("frame": "bus_wheel", "slice": [)" + w + ", 0, 0, 0]", "bus_wheel"},
      {R"("frame": "bus_wheel", "slice": [0, 1, 0, )" + h + "]", "bus_wheel"},
      // The cone is tall enough for it, the wheel's frame of an animation is not.
      {R"("slice": [1, 0, 1, )" + h +
           R"(], "animations": {"roll": {"frames": ["cone", "bus_wheel"]}}, "frame": "cone")",
       "bus_wheel"},
      {R"("frame": "bus_wheel", "slice": [1, 1, 1])", "[left, top, right, bottom]"},
      {R"("frame": "bus_wheel", "slice": [1, -1, 1, 1])", "[left, top, right, bottom]"},
      {R"("frame": "bus_wheel", "slice": [1, 1, 1, 1], "sliceRepeat": [true])", "[across, down]"},
  };
  ASSERT_LT(f.h, engine::atlas_file("world.atlas.json").find("cone")->h) << "the animation case needs a taller cone";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fields);
    testing_support::expect_refused_scene(scene(c.fields, 16), "sprites", "'Bus'", c.named);
  }
}

}  // namespace
