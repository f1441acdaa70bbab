#include "engine/render/frame_blends.h"

#include <algorithm>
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

}  // namespace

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
