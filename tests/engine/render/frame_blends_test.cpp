// Translucent fills blended into the frame by our own routine leave every
// byte as SDL's software renderer leaves it.

#include "engine/render/frame_blends.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// A frame of `format` whose bytes (the unused or alpha byte too) run through
// many values, and SDL's software renderer drawing into it.
struct Frame {
  SDL_Surface* surface;
  SDL_Renderer* renderer;
  Frame(Uint32 format, int w, int h, std::uint32_t seed)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)),
        renderer(surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr) {
    for (int y = 0; y < h; ++y) {
      auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
      for (int i = 0; i < w * 4; ++i) {
        seed = seed * 1664525u + 1013904223u;
        row[i] = static_cast<std::uint8_t>(seed >> 24);
      }
    }
  }
  ~Frame() {
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (surface != nullptr) SDL_FreeSurface(surface);
  }
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  void set_clip(const std::optional<SDL_Rect>& clip) { SDL_RenderSetClipRect(renderer, clip ? &*clip : nullptr); }
  // SDL's own blended fill.
  void fill_by_sdl(const SDL_FRect& at, SDL_Color c) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer, &at);
    SDL_RenderFlush(renderer);
  }
  // The first byte that differs from `other`'s, as "(x, y) byte b: p vs q"; empty when none.
  std::string first_difference(const Frame& other) const {
    for (int y = 0; y < surface->h; ++y)
      for (int i = 0; i < surface->w * 4; ++i) {
        const auto p = static_cast<const std::uint8_t*>(surface->pixels)[y * surface->pitch + i];
        const auto q = static_cast<const std::uint8_t*>(other.surface->pixels)[y * other.surface->pitch + i];
        if (p != q)
          return "(" + std::to_string(i / 4) + ", " + std::to_string(y) + ") byte " + std::to_string(i % 4) + ": " +
                 std::to_string(p) + " vs SDL's " + std::to_string(q);
      }
    return {};
  }
};

const Uint32 kFormats[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888};

TEST(FrameBlends, AFillLeavesEveryByteAsSdlsDoes) {
  const SDL_Color colours[] = {{0, 0, 0, 0},       {255, 255, 255, 1}, {18, 52, 86, 127}, {255, 0, 128, 128},
                               {200, 100, 7, 254}, {1, 254, 99, 255},  {0, 0, 0, 102},    {255, 255, 255, 136}};
  const struct {
    const char* what;
    SDL_FRect at;
    std::optional<SDL_Rect> clip;
  } cases[] = {
      {"inside, at fractions", {3.5f, 2.25f, 20.7f, 9.9f}, std::nullopt},
      {"one pixel wide", {5, 5, 1, 30}, std::nullopt},
      {"smaller than a pixel", {10.6f, 10.2f, 0.4f, 0.3f}, std::nullopt},
      {"odd widths", {0, 0, 37, 3}, std::nullopt},
      {"across the top left", {-5.5f, -3, 20, 10}, std::nullopt},
      {"across the bottom right", {50, 30, 40, 40}, std::nullopt},
      {"beyond the frame", {70, 0, 5, 5}, std::nullopt},
      {"over the whole frame", {-1, -1, 100, 100}, std::nullopt},
      {"cut by the clip", {2, 3, 60, 30}, SDL_Rect{10, 8, 17, 13}},
      {"a clip across the frame's edge", {0, 0, 80, 50}, SDL_Rect{50, -5, 30, 20}},
      {"an empty clip", {0, 0, 80, 50}, SDL_Rect{5, 5, 0, 0}},
      {"outside the clip", {0, 0, 8, 8}, SDL_Rect{20, 20, 5, 5}},
  };
  for (const Uint32 format : kFormats)
    for (const SDL_Color colour : colours)
      for (const auto& c : cases) {
        Frame ours(format, 61, 37, 7), sdls(format, 61, 37, 7);
        ASSERT_NE(ours.renderer, nullptr) << SDL_GetError();
        ASSERT_NE(sdls.renderer, nullptr) << SDL_GetError();
        ours.set_clip(c.clip);
        sdls.set_clip(c.clip);
        sdls.fill_by_sdl(c.at, colour);
        EXPECT_TRUE(engine::blend_fill_into_frame(ours.renderer, ours.surface, c.at, colour));
        EXPECT_EQ(ours.first_difference(sdls), "")
            << c.what << " in " << SDL_GetPixelFormatName(format) << ", colour " << int{colour.r} << ","
            << int{colour.g} << "," << int{colour.b} << " alpha " << int{colour.a};
      }
}

// Every alpha over every value of every byte, rows of all widths from 1 to
// 70 (the vector steps and what is left over), one fill over another.
TEST(FrameBlends, EveryAlphaOverEveryValueAsSdlsDoes) {
  for (const Uint32 format : kFormats) {
    Frame ours(format, 256, 256, 3), sdls(format, 256, 256, 3);
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const auto v = static_cast<std::uint8_t>(x + y);
        const std::uint32_t p = v | static_cast<std::uint32_t>(255 - v) << 8 |
                                static_cast<std::uint32_t>(static_cast<std::uint8_t>(v * 7)) << 16 |
                                static_cast<std::uint32_t>(x) << 24;
        for (Frame* f : {&ours, &sdls})
          std::memcpy(static_cast<std::uint8_t*>(f->surface->pixels) + y * f->surface->pitch + x * 4, &p, 4);
      }
    for (int a = 0; a < 256; ++a) {
      const SDL_Color colour{static_cast<Uint8>(a * 3), static_cast<Uint8>(255 - a), static_cast<Uint8>(a / 2),
                             static_cast<Uint8>(a)};
      const SDL_FRect row{0, static_cast<float>(a), 256, 1};
      const SDL_FRect part{static_cast<float>(a % 9), static_cast<float>(255 - a), static_cast<float>(1 + a % 70), 1};
      for (const SDL_FRect& at : {row, part}) {
        sdls.fill_by_sdl(at, colour);
        ASSERT_TRUE(engine::blend_fill_into_frame(ours.renderer, ours.surface, at, colour));
      }
    }
    EXPECT_EQ(ours.first_difference(sdls), "") << SDL_GetPixelFormatName(format);
  }
}

// Where the routine does not know the pixels, SDL is to draw.
TEST(FrameBlends, LeavesToSdlWhatItCannotBlendExactly) {
  const SDL_FRect at{0, 0, 10, 10};
  const SDL_Color colour{10, 20, 30, 128};
  {
    Frame other_order(SDL_PIXELFORMAT_ABGR8888, 16, 16, 1), before(SDL_PIXELFORMAT_ABGR8888, 16, 16, 1);
    EXPECT_FALSE(engine::blend_fill_into_frame(other_order.renderer, other_order.surface, at, colour));
    EXPECT_EQ(other_order.first_difference(before), "");
  }
  Frame frame(SDL_PIXELFORMAT_RGB888, 16, 16, 1), before(SDL_PIXELFORMAT_RGB888, 16, 16, 1);
  SDL_Texture* target = SDL_CreateTexture(frame.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, 16, 16);
  ASSERT_NE(target, nullptr) << SDL_GetError();
  SDL_SetRenderTarget(frame.renderer, target);
  EXPECT_FALSE(engine::blend_fill_into_frame(frame.renderer, frame.surface, at, colour)) << "a texture";
  SDL_SetRenderTarget(frame.renderer, nullptr);
  SDL_DestroyTexture(target);
  SDL_RenderSetScale(frame.renderer, 2, 2);
  EXPECT_FALSE(engine::blend_fill_into_frame(frame.renderer, frame.surface, at, colour)) << "scaled";
  EXPECT_EQ(frame.first_difference(before), "");
}

}  // namespace
