/*
 * Draws translucent fills and unscaled picture copies straight into the software renderer's frame.
 * Both functions first check that the case is one our routines reproduce and return false, with
 * nothing drawn, so that the caller can leave it to SDL. Past the checks they cut the rectangle to
 * whole pixels, clip it against the frame's clip and blend what remains. True means the draw is
 * dealt with, even when clipping left nothing.
 */
#include "engine/render/frame_blends.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/render/frame_pixels.h"
#include "engine/render/pixel_blend.h"

namespace engine {

namespace {

std::optional<PixelLayout> layout_of(Uint32 format) {
  if (format == SDL_PIXELFORMAT_RGB888) return PixelLayout::Xrgb;
  if (format == SDL_PIXELFORMAT_ARGB8888) return PixelLayout::Argb;
  return std::nullopt;
}

// The whole pixels SDL's software renderer draws for a rectangle of floats.
SDL_Rect pixels_of(const SDL_FRect& at) {
  // The casts cut toward zero: 10.9 becomes 10 and -0.5 becomes 0.
  return {static_cast<int>(at.x), static_cast<int>(at.y), static_cast<int>(at.w), static_cast<int>(at.h)};
}

// Whether SDL's blend of a picture with its own alpha is the one
// blend_copy_row makes: its MMX routine, which it takes on x86.
bool sdl_blends_copies_as_we_do() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool mmx = SDL_HasMMX() == SDL_TRUE;
  return mmx;
#else
  return false;
#endif
}

}  // namespace

bool blend_copy_into_frame(SDL_Renderer* renderer, SDL_Surface* into, SDL_Texture* texture, const SDL_Surface* pixels,
                           const SDL_FRect& to) {
  if (texture == nullptr || pixels == nullptr || pixels->format->format != SDL_PIXELFORMAT_ARGB8888 ||
      SDL_MUSTLOCK(pixels) || !sdl_blends_copies_as_we_do())
    return false;
  SDL_BlendMode mode = SDL_BLENDMODE_NONE;
  Uint8 r = 0, g = 0, b = 0, a = 0;
  int w = 0, h = 0;
  if (SDL_GetTextureBlendMode(texture, &mode) != 0 || SDL_GetTextureColorMod(texture, &r, &g, &b) != 0 ||
      SDL_GetTextureAlphaMod(texture, &a) != 0 || SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0)
    return false;
  // The bitwise and of the four is 255 only when each one is 255, so any modulation at all goes to
  // SDL.
  if (mode != SDL_BLENDMODE_BLEND || (r & g & b & a) != 255 || w != pixels->w || h != pixels->h) return false;
  const SDL_Rect at = pixels_of(to);
  // Rows are copied pixel for pixel, so a scaled copy cannot be made here. The sizes are compared
  // after cutting: a width of 64.7 still matches a picture 64 wide.
  if (at.w != pixels->w || at.h != pixels->h) return false;
  const std::optional<FramePixels> frame = FramePixels::of(renderer, into);
  if (!frame || !layout_of(frame->format)) return false;
  // SDL draws nothing of a copy whose rectangle of floats misses the frame.
  const SDL_FRect whole{0, 0, static_cast<float>(frame->w), static_cast<float>(frame->h)};
  SDL_Rect in;
  // Nothing is visible, yet the answer is true: there is nothing left for SDL to draw.
  if (!SDL_HasIntersectionF(&to, &whole) || !SDL_IntersectRect(&at, &frame->clip, &in)) return true;
  for (int row = 0; row < in.h; ++row) {
    // Skips the rows and columns clipped away, at 4 bytes a pixel: a picture at x = -3 in a frame
    // clipped at 0 starts from its fourth column.
    const auto* from = static_cast<const std::uint8_t*>(pixels->pixels) +
                       static_cast<std::ptrdiff_t>(in.y - at.y + row) * pixels->pitch +
                       static_cast<std::ptrdiff_t>(in.x - at.x) * 4;
    auto* target =
        frame->pixels + static_cast<std::ptrdiff_t>(in.y + row) * frame->pitch + static_cast<std::ptrdiff_t>(in.x) * 4;
    blend_copy_row(reinterpret_cast<std::uint32_t*>(target), reinterpret_cast<const std::uint32_t*>(from), in.w);
  }
  return true;
}

bool blend_fill_into_frame(SDL_Renderer* renderer, SDL_Surface* into, const SDL_FRect& at, SDL_Color colour) {
  const std::optional<FramePixels> frame = FramePixels::of(renderer, into);
  if (!frame) return false;
  const std::optional<PixelLayout> layout = layout_of(frame->format);
  if (!layout) return false;
  // The whole pixels SDL's software renderer fills for a rectangle of floats.
  const SDL_Rect pixels{static_cast<int>(at.x), static_cast<int>(at.y), std::max(static_cast<int>(at.w), 1),
                        std::max(static_cast<int>(at.h), 1)};
  SDL_Rect in;
  if (SDL_IntersectRect(&pixels, &frame->clip, &in))
    blend_fill(frame->pixels, frame->pitch, in.x, in.y, in.w, in.h, {colour.r, colour.g, colour.b, colour.a}, *layout);
  return true;
}

}  // namespace engine
