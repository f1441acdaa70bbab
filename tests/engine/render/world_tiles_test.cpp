// The still world's squares copied into a software frame: by the engine
// into the frame's pixels, or by SDL where it cannot write them; the same
// pixels either way, wherever the squares land and however they are clipped.

#include "engine/render/world_tiles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/frame_pixels.h"

namespace {

constexpr int kWorld = 1024;  // the painted world: pixels [-512, 512) both ways
// The frame is cleared to this colour before the squares are shown, so a pixel that still holds it
// afterwards was not drawn on.
constexpr Uint32 kUntouched = 0x00123456;

// A different colour at every world pixel.
Uint32 world_colour(int x, int y) {
  // Adding 512 maps the painted range to 0..1023 before the cast, and unsigned products wrap
  // without undefined behaviour. The mask leaves 24 bits, so the result compares directly with
  // what Frame::at returns.
  std::uint32_t v = static_cast<std::uint32_t>(x + 512) * 2654435761u ^ static_cast<std::uint32_t>(y + 512) * 40503u;
  return v & 0x00ffffff;
}

// A software renderer drawing into a surface of its own, with the painted world as a texture. The
// surface is declared first because the renderer is initialised from it.
struct Frame {
  SDL_Surface* surface;
  SDL_Renderer* renderer;
  SDL_Texture* world;
  Frame(int w, int h, Uint32 format)
      : surface(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format)), renderer(SDL_CreateSoftwareRenderer(surface)) {
    // Row y, column x of the texture holds world pixel (x - 512, y - 512), so whoever copies from
    // it adds 512 to world coordinates.
    std::vector<Uint32> pixels(static_cast<std::size_t>(kWorld) * kWorld);
    for (int y = 0; y < kWorld; ++y)
      for (int x = 0; x < kWorld; ++x)
        pixels[static_cast<std::size_t>(y) * kWorld + x] = world_colour(x - 512, y - 512);
    world = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, kWorld, kWorld);
    SDL_UpdateTexture(world, nullptr, pixels.data(), kWorld * 4);
    // With no blending a copy replaces what is under it, so the colours arrive unmixed.
    SDL_SetTextureBlendMode(world, SDL_BLENDMODE_NONE);
  }
  ~Frame() {
    // The texture belongs to the renderer and the renderer draws on the surface, so they are
    // released in that order.
    SDL_DestroyTexture(world);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  // Reads a frame pixel as 0xRRGGBB through the surface's own format, so the ARGB8888 case
  // compares like the others. The point must lie in the frame; pitch is in bytes.
  Uint32 at(int x, int y) const {
    Uint32 v = 0;
    std::memcpy(&v, static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4, 4);
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(v, surface->format, &r, &g, &b);
    return static_cast<Uint32>(r) << 16 | static_cast<Uint32>(g) << 8 | b;
  }
};

TEST(WorldTiles, SquaresCopiedIntoTheFrameShowTheWorldInsideTheClip) {
  const struct {
    const char* what;
    Uint32 frame_format;
    int x0, y0;         // the world pixel shown at (at_x, at_y)
    int at_x, at_y;     // may lie off the frame
    SDL_Rect clip;      // w 0: none
    bool through_sdl;   // no frame handed: SDL copies
    bool into_texture;  // a texture as the target: SDL copies
  } cases[] = {
      {"odd offsets, the engine's copy", SDL_PIXELFORMAT_RGB888, -301, -77, 3, 5, {0, 0, 0, 0}, false, false},
      {"odd offsets, SDL's copy", SDL_PIXELFORMAT_RGB888, -301, -77, 3, 5, {0, 0, 0, 0}, true, false},
      {"off the frame's left and top, clipped",
       SDL_PIXELFORMAT_RGB888,
       13,
       250,
       -37,
       -19,
       {7, 9, 250, 130},
       false,
       false},
      {"across the frame's right and bottom edge",
       SDL_PIXELFORMAT_RGB888,
       -3,
       -255,
       201,
       117,
       {190, 2, 300, 300},
       false,
       false},
      {"a frame in another byte order: SDL converts",
       SDL_PIXELFORMAT_ARGB8888,
       -301,
       -77,
       3,
       5,
       {0, 0, 0, 0},
       false,
       false},
      {"a texture as the target: SDL copies", SDL_PIXELFORMAT_RGB888, 99, -1, -1, 1, {0, 0, 0, 0}, false, true},
  };
  for (const auto& c : cases) {
    Frame f(293, 171, c.frame_format);
    ASSERT_NE(f.renderer, nullptr) << SDL_GetError();
    SDL_FillRect(f.surface, nullptr, SDL_MapRGB(f.surface->format, 0x12, 0x34, 0x56));
    SDL_Texture* target = nullptr;
    if (c.into_texture) {
      target =
          SDL_CreateTexture(f.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, f.surface->w, f.surface->h);
      SDL_SetRenderTarget(f.renderer, target);
      SDL_SetRenderDrawColor(f.renderer, 0x12, 0x34, 0x56, 255);
      SDL_RenderClear(f.renderer);
    }
    if (c.clip.w > 0) SDL_RenderSetClipRect(f.renderer, &c.clip);
    engine::WorldTiles tiles(64u << 20);
    int painted = 0;
    auto paint = [&](int x, int y) {
      ++painted;
      // x and y name the square's top left world pixel, moved by 512 into the texture. The null
      // destination fills the whole current target.
      const SDL_Rect part{x + 512, y + 512, engine::WorldTiles::kPixels, engine::WorldTiles::kPixels};
      SDL_RenderCopy(f.renderer, f.world, &part, nullptr);
    };
    const int w = 260, h = 150;
    // Twice: painted the first time, copied from what was kept the second.
    for (int round = 0; round < 2; ++round)
      ASSERT_TRUE(tiles.show(f.renderer, SDL_PIXELFORMAT_RGB888, c.x0, c.y0, c.x0 + w, c.y0 + h, c.at_x, c.at_y, paint,
                             0, c.through_sdl ? nullptr : f.surface))
          << c.what;
    // Counted over both rounds: a square painted again in the second would push the count past
    // what the view needs. In the first case the view spans x -301 to -42 and y -77 to 72, which
    // touches two columns and two rows of squares.
    EXPECT_EQ(static_cast<std::size_t>(painted), engine::WorldTiles::needed(c.x0, c.y0, c.x0 + w, c.y0 + h)) << c.what;
    if (target != nullptr) {
      // Reading takes the pixels of the current target, so it comes before the target is reset,
      // and it converts them to the surface's format for Frame::at.
      SDL_RenderReadPixels(f.renderer, nullptr, f.surface->format->format, f.surface->pixels, f.surface->pitch);
      SDL_SetRenderTarget(f.renderer, nullptr);
      SDL_DestroyTexture(target);
    }
    // The squares cover whole squares of the world round the view, inside the clip.
    auto square_of = [](int v) { return v >= 0 ? v / 256 : -((-v + 255) / 256); };
    // square_of rounds down, where plain division rounds towards zero: -301 gives -(556 / 256) =
    // -2, so left is -512, and -256 gives -1.
    const int left = square_of(c.x0) * 256, top = square_of(c.y0) * 256;
    // Exclusive edges, taken from the last pixel in view: x0 -301 and w 260 end at -42, in square
    // -1, so right is 0.
    const int right = (square_of(c.x0 + w - 1) + 1) * 256, bottom = (square_of(c.y0 + h - 1) + 1) * 256;
    const SDL_Rect clip = c.clip.w > 0 ? c.clip : SDL_Rect{0, 0, f.surface->w, f.surface->h};
    int wrong = 0, shown = 0;
    for (int y = 0; y < f.surface->h; ++y)
      for (int x = 0; x < f.surface->w; ++x) {
        const SDL_Point p{x, y};
        // The inverse of the placement: frame pixel (at_x, at_y) gives world pixel (x0, y0).
        const int wx = x - c.at_x + c.x0, wy = y - c.at_y + c.y0;
        const bool in = SDL_PointInRect(&p, &clip) && wx >= left && wx < right && wy >= top && wy < bottom;
        shown += in;
        wrong += f.at(x, y) != (in ? world_colour(wx, wy) : kUntouched);
      }
    // Without this, a case in which nothing should appear would pass.
    EXPECT_GT(shown, 1000) << c.what;
    EXPECT_EQ(wrong, 0) << c.what;
  }
}

TEST(FramePixels, TheFrameIsFoundOnlyWhereTheEnginesWritesLandAsSdlsDrawingWould) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 48, 32, SDL_PIXELFORMAT_RGB888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  // A renderer with no scale and no viewport, drawing to the surface itself, is the state in which
  // the frame is handed out.
  auto found = engine::FramePixels::of(renderer, surface);
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(found->pixels, surface->pixels);
  EXPECT_EQ(found->pitch, surface->pitch);
  EXPECT_EQ(found->format, SDL_PIXELFORMAT_RGB888);
  EXPECT_TRUE(SDL_RectEquals(&found->clip, std::array<SDL_Rect, 1>{{{0, 0, 64, 48}}}.data()));
  const SDL_Rect clip{50, 40, 30, 30};
  SDL_RenderSetClipRect(renderer, &clip);
  found = engine::FramePixels::of(renderer, surface);
  ASSERT_TRUE(found.has_value());
  // The clip runs past the 64x48 frame and is cut to it: 64 - 50 = 14 wide, 48 - 40 = 8 high.
  const SDL_Rect within{50, 40, 14, 8};
  EXPECT_TRUE(SDL_RectEquals(&found->clip, &within)) << "the clip within the frame";
  const SDL_Rect viewport{4, 4, 20, 20};
  SDL_RenderSetViewport(renderer, &viewport);
  EXPECT_FALSE(engine::FramePixels::of(renderer, surface).has_value()) << "a viewport";
  // The viewport is undone before the scale is tried, and the scale before the texture target, so
  // that a refusal has one cause.
  SDL_RenderSetViewport(renderer, nullptr);
  SDL_RenderSetScale(renderer, 2.0f, 2.0f);
  EXPECT_FALSE(engine::FramePixels::of(renderer, surface).has_value()) << "a scale";
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET, 8, 8);
  SDL_SetRenderTarget(renderer, texture);
  EXPECT_FALSE(engine::FramePixels::of(renderer, surface).has_value()) << "a texture as the target";
  SDL_SetRenderTarget(renderer, nullptr);
  EXPECT_TRUE(engine::FramePixels::of(renderer, surface).has_value()) << "the frame again";
  EXPECT_FALSE(engine::FramePixels::of(renderer, nullptr).has_value()) << "no surface";
  SDL_DestroyTexture(texture);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

}  // namespace
