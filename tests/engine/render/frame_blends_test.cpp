// Translucent fills and blended copies drawn into the frame by our own
// routines leave every byte as SDL's software renderer leaves it.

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
  // The renderer draws straight into this surface, so its pixels can be read without copying them
  // back.
  SDL_Surface* surface;
  SDL_Renderer* renderer;
  Frame(Uint32 format, int w, int h, std::uint32_t seed)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)),
        renderer(surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr) {
    for (int y = 0; y < h; ++y) {
      // Rows are found by pitch, since a surface may pad its rows beyond w * 4 bytes.
      auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
      for (int i = 0; i < w * 4; ++i) {
        // The same seed gives the same bytes, so two frames made alike start out equal. The
        // arithmetic wraps at 32 bits, and the top byte is taken because the low bits of such a
        // sequence repeat after a few steps.
        seed = seed * 1664525u + 1013904223u;
        row[i] = static_cast<std::uint8_t>(seed >> 24);
      }
    }
  }
  ~Frame() {
    // The renderer goes first because it still refers to the surface.
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (surface != nullptr) SDL_FreeSurface(surface);
  }
  // A copy would destroy the same renderer and surface a second time.
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  // A null rectangle switches clipping off, whereas an empty rectangle is a clip that lets nothing
  // through.
  void set_clip(const std::optional<SDL_Rect>& clip) { SDL_RenderSetClipRect(renderer, clip ? &*clip : nullptr); }
  // SDL's own blended fill.
  void fill_by_sdl(const SDL_FRect& at, SDL_Color c) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(renderer, &at);
    // SDL may queue drawing commands; the flush makes sure that the pixels are written before they
    // are compared.
    SDL_RenderFlush(renderer);
  }
  // The first byte that differs from `other`'s, as "(x, y) byte b: p vs q"; empty when none.
  std::string first_difference(const Frame& other) const {
    // Compares the w * 4 bytes of pixels in each row and leaves out any padding. Byte 13 of row 2
    // is reported as "(3, 2) byte 1".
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

// Both formats keep red, green and blue in the same places; the fourth byte is unused in the first
// and alpha in the second, and it is compared too.
const Uint32 kFormats[] = {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888};

TEST(FrameBlends, AFillLeavesEveryByteAsSdlsDoes) {
  // The alphas include both ends, their neighbours 1 and 254, and the middle pair 127 and 128,
  // where rounding slips would show.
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
        // Two frames from one seed: one is filled by our routine, the other by SDL, and they must
        // end up equal.
        Frame ours(format, 61, 37, 7), sdls(format, 61, 37, 7);
        ASSERT_NE(ours.renderer, nullptr) << SDL_GetError();
        ASSERT_NE(sdls.renderer, nullptr) << SDL_GetError();
        ours.set_clip(c.clip);
        sdls.set_clip(c.clip);
        sdls.fill_by_sdl(c.at, colour);
        // True is expected even where no pixel changes, such as beyond the frame or with an empty
        // clip: having nothing to draw still counts as done.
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
        // The sum wraps at 256, so each row runs through all 256 values, shifted by one from the
        // row above.
        const auto v = static_cast<std::uint8_t>(x + y);
        // For x = 200 and y = 100, v is 44 and the bytes from lowest to highest are 44, 211, 52
        // (308 - 256) and 200.
        const std::uint32_t p = v | static_cast<std::uint32_t>(255 - v) << 8 |
                                static_cast<std::uint32_t>(static_cast<std::uint8_t>(v * 7)) << 16 |
                                static_cast<std::uint32_t>(x) << 24;
        for (Frame* f : {&ours, &sdls})
          std::memcpy(static_cast<std::uint8_t*>(f->surface->pixels) + y * f->surface->pitch + x * 4, &p, 4);
      }
    for (int a = 0; a < 256; ++a) {
      const SDL_Color colour{static_cast<Uint8>(a * 3), static_cast<Uint8>(255 - a), static_cast<Uint8>(a / 2),
                             static_cast<Uint8>(a)};
      // The full-width fill puts alpha a on row a, over all 256 columns.
      const SDL_FRect row{0, static_cast<float>(a), 256, 1};
      // The short fill goes to row 255 - a, starting at column 0 to 8 and 1 to 70 pixels wide; a =
      // 69 gives column 6 and width 70. Up to a = 127 that row gets its full-width fill later,
      // from 128 on it has had it already, so both orders of overlap occur.
      const SDL_FRect part{static_cast<float>(a % 9), static_cast<float>(255 - a), static_cast<float>(1 + a % 70), 1};
      for (const SDL_FRect& at : {row, part}) {
        sdls.fill_by_sdl(at, colour);
        ASSERT_TRUE(engine::blend_fill_into_frame(ours.renderer, ours.surface, at, colour));
      }
    }
    EXPECT_EQ(ours.first_difference(sdls), "") << SDL_GetPixelFormatName(format);
  }
}

// A picture of `w` x `h` ARGB8888 pixels of random bytes, a fifth of them
// see-through and a fifth opaque, and its texture on `renderer`.
struct Picture {
  // Kept beside the texture because blend_copy_into_frame takes both; the two must hold the same
  // pixels.
  SDL_Surface* pixels;
  SDL_Texture* texture = nullptr;
  Picture(SDL_Renderer* renderer, int w, int h, std::uint32_t seed)
      : pixels(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        seed = seed * 1664525u + 1013904223u;
        std::uint32_t p = seed;
        // The highest byte is alpha in ARGB8888. Remainder 0 clears it, remainder 1 sets it to
        // 255, and the other three leave it random.
        if (seed % 5 == 0) p &= 0x00ffffffu;
        if (seed % 5 == 1) p |= 0xff000000u;
        std::memcpy(static_cast<std::uint8_t*>(pixels->pixels) + y * pixels->pitch + x * 4, &p, 4);
      }
    texture = SDL_CreateTextureFromSurface(renderer, pixels);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  }
  ~Picture() {
    if (texture != nullptr) SDL_DestroyTexture(texture);
    SDL_FreeSurface(pixels);
  }
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;
};

TEST(FrameBlends, ACopyLeavesEveryByteAsSdlsDoes) {
  // Each case gives the picture's size and the place it is drawn at. The first draws 17x9 pixels
  // into 17.9x9.5 and still counts as unscaled.
  const struct {
    const char* what;
    int w, h;
    SDL_FRect at;
    std::optional<SDL_Rect> clip;
  } cases[] = {
      {"inside, at fractions", 17, 9, {3.5f, 2.25f, 17.9f, 9.5f}, std::nullopt},
      {"one pixel", 1, 1, {5, 5, 1, 1}, std::nullopt},
      {"odd widths past a step", 37, 3, {0, 0, 37, 3}, std::nullopt},
      {"across the top left", 20, 10, {-5.5f, -3, 20, 10}, std::nullopt},
      {"across the bottom right", 40, 40, {50, 30, 40, 40}, std::nullopt},
      {"beyond the frame", 5, 5, {70, 0, 5, 5}, std::nullopt},
      {"cut by the clip", 60, 30, {2, 3, 60, 30}, SDL_Rect{10, 8, 17, 13}},
      {"a clip across the frame's edge", 61, 37, {0, 0, 61, 37}, SDL_Rect{50, -5, 30, 20}},
      {"outside the clip", 8, 8, {0, 0, 8, 8}, SDL_Rect{20, 20, 5, 5}},
  };
  for (const Uint32 format : kFormats)
    for (const auto& c : cases) {
      Frame ours(format, 61, 37, 11), sdls(format, 61, 37, 11);
      // Each picture belongs to its own frame's renderer. They are declared after the frames and
      // so destroyed before them, which matters because destroying a renderer also frees its
      // textures.
      Picture ours_picture(ours.renderer, c.w, c.h, 5), sdls_picture(sdls.renderer, c.w, c.h, 5);
      ASSERT_NE(ours_picture.texture, nullptr) << SDL_GetError();
      ours.set_clip(c.clip);
      sdls.set_clip(c.clip);
      // The null source rectangle stands for the whole picture.
      SDL_RenderCopyF(sdls.renderer, sdls_picture.texture, nullptr, &c.at);
      SDL_RenderFlush(sdls.renderer);
      EXPECT_TRUE(
          engine::blend_copy_into_frame(ours.renderer, ours.surface, ours_picture.texture, ours_picture.pixels, c.at));
      EXPECT_EQ(ours.first_difference(sdls), "") << c.what << " in " << SDL_GetPixelFormatName(format);
    }
}

// Every alpha of the picture over every value of every byte of the frame.
TEST(FrameBlends, ACopyOfEveryAlphaOverEveryValueAsSdlsDoes) {
  for (const Uint32 format : kFormats) {
    Frame ours(format, 256, 256, 3), sdls(format, 256, 256, 3);
    Picture ours_picture(ours.renderer, 256, 256, 1), sdls_picture(sdls.renderer, 256, 256, 1);
    for (Picture* p : {&ours_picture, &sdls_picture}) {
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
          // The row gives alpha and the column gives red. For x = 10 and y = 128 the pixel has
          // alpha 128, red 10, green 245 and blue 70 + 128 = 198.
          const std::uint32_t v = static_cast<std::uint32_t>(y) << 24 | static_cast<std::uint32_t>(x) << 16 |
                                  static_cast<std::uint32_t>(255 - x) << 8 | static_cast<std::uint8_t>(x * 7 + y);
          std::memcpy(static_cast<std::uint8_t*>(p->pixels->pixels) + y * p->pixels->pitch + x * 4, &v, 4);
        }
      // The texture took its pixels when the picture was made, so the new ones must be uploaded or
      // SDL would draw the old random picture.
      SDL_UpdateTexture(p->texture, nullptr, p->pixels->pixels, p->pixels->pitch);
    }
    const SDL_FRect whole{0, 0, 256, 256};
    SDL_RenderCopyF(sdls.renderer, sdls_picture.texture, nullptr, &whole);
    SDL_RenderFlush(sdls.renderer);
    ASSERT_TRUE(
        engine::blend_copy_into_frame(ours.renderer, ours.surface, ours_picture.texture, ours_picture.pixels, whole));
    EXPECT_EQ(ours.first_difference(sdls), "") << SDL_GetPixelFormatName(format);
  }
}

// Where the routine does not know the pixels, SDL is to draw.
TEST(FrameBlends, LeavesToSdlWhatItCannotBlendExactly) {
  const SDL_FRect at{0, 0, 10, 10};
  const SDL_Color colour{10, 20, 30, 128};
  {
    // This format has red and blue in each other's places. The routine must refuse it and leave
    // the frame as it was, like the untouched frame of the same seed.
    Frame other_order(SDL_PIXELFORMAT_ABGR8888, 16, 16, 1), before(SDL_PIXELFORMAT_ABGR8888, 16, 16, 1);
    EXPECT_FALSE(engine::blend_fill_into_frame(other_order.renderer, other_order.surface, at, colour));
    EXPECT_EQ(other_order.first_difference(before), "");
  }
  Frame frame(SDL_PIXELFORMAT_RGB888, 16, 16, 1), before(SDL_PIXELFORMAT_RGB888, 16, 16, 1);
  SDL_Texture* target = SDL_CreateTexture(frame.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, 16, 16);
  ASSERT_NE(target, nullptr) << SDL_GetError();
  // While a texture is the target, drawing belongs in the texture and not in the frame's surface,
  // so the fill must be refused.
  SDL_SetRenderTarget(frame.renderer, target);
  EXPECT_FALSE(engine::blend_fill_into_frame(frame.renderer, frame.surface, at, colour)) << "a texture";
  // Back to the frame, so that the refusals below have their own causes.
  SDL_SetRenderTarget(frame.renderer, nullptr);
  SDL_DestroyTexture(target);
  {
    Picture picture(frame.renderer, 10, 10, 2);
    SDL_SetTextureAlphaMod(picture.texture, 200);
    EXPECT_FALSE(engine::blend_copy_into_frame(frame.renderer, frame.surface, picture.texture, picture.pixels, at))
        << "an alpha modulation";
    // 255 means no modulation. Setting it back leaves the colour as the one reason for the next
    // refusal.
    SDL_SetTextureAlphaMod(picture.texture, 255);
    SDL_SetTextureColorMod(picture.texture, 255, 0, 255);
    EXPECT_FALSE(engine::blend_copy_into_frame(frame.renderer, frame.surface, picture.texture, picture.pixels, at))
        << "a colour modulation";
    SDL_SetTextureColorMod(picture.texture, 255, 255, 255);
    // Twelve columns for a picture ten wide would need scaling.
    const SDL_FRect larger{0, 0, 12, 10};
    EXPECT_FALSE(engine::blend_copy_into_frame(frame.renderer, frame.surface, picture.texture, picture.pixels, larger))
        << "scaled";
  }
  // Set last because it is not undone: at scale 2 the 10x10 fill would cover 20x20 pixels.
  SDL_RenderSetScale(frame.renderer, 2, 2);
  EXPECT_FALSE(engine::blend_fill_into_frame(frame.renderer, frame.surface, at, colour)) << "scaled";
  // None of the refused calls may have changed a byte before giving up.
  EXPECT_EQ(frame.first_difference(before), "");
}

}  // namespace
