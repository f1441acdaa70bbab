/*
 * Hands out the software renderer's frame as raw memory and copies blocks of pixels into it. of()
 * works as a gate: it returns a value only when renderer state and surface agree that pixel (x, y)
 * in memory is pixel (x, y) on the screen, and it stores the clip of that moment. copy() relies on
 * those stored values alone, so a FramePixels is good only until the renderer's state or the
 * surface changes.
 */
#include "engine/render/frame_pixels.h"

#include <cstring>

namespace engine {

std::optional<FramePixels> FramePixels::of(SDL_Renderer* renderer, SDL_Surface* frame) {
  if (renderer == nullptr || frame == nullptr || frame->pixels == nullptr || SDL_MUSTLOCK(frame) ||
      frame->format->BytesPerPixel != 4 || SDL_GetRenderTarget(renderer) != nullptr)
    return std::nullopt;
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE) == 0) return std::nullopt;
  int w = 0, h = 0, logical_w = 0, logical_h = 0;
  float scale_x = 0, scale_y = 0;
  SDL_Rect viewport{};
  SDL_GetRendererOutputSize(renderer, &w, &h);
  SDL_RenderGetLogicalSize(renderer, &logical_w, &logical_h);
  SDL_RenderGetScale(renderer, &scale_x, &scale_y);
  SDL_RenderGetViewport(renderer, &viewport);
  if (w != frame->w || h != frame->h || logical_w != 0 || logical_h != 0 || scale_x != 1.0f || scale_y != 1.0f ||
      viewport.x != 0 || viewport.y != 0 || viewport.w != w || viewport.h != h)
    return std::nullopt;
  FramePixels f;
  f.pixels = static_cast<Uint8*>(frame->pixels);
  f.pitch = frame->pitch;
  f.w = w;
  f.h = h;
  f.format = frame->format->format;
  f.clip = {0, 0, w, h};
  if (SDL_RenderIsClipEnabled(renderer)) {
    SDL_Rect clip{};
    SDL_RenderGetClipRect(renderer, &clip);
    // The viewport starts at (0, 0), so the clip needs no shift. A clip wholly outside the frame
    // becomes an empty rectangle, which makes copy() write nothing.
    if (!SDL_IntersectRect(&clip, &f.clip, &f.clip)) f.clip = {0, 0, 0, 0};
  }
  if (SDL_RenderFlush(renderer) != 0) return std::nullopt;
  return f;
}

void FramePixels::copy(const void* from, int from_pitch, int from_w, int from_h, int x, int y) const {
  const SDL_Rect whole{x, y, from_w, from_h};
  SDL_Rect to{};
  if (!SDL_IntersectRect(&whole, &clip, &to)) return;
  // Skips the source rows and pixels cut off by the clip: with x = -3 and a clip starting at 0,
  // reading begins 12 bytes into the row.
  const auto* source = static_cast<const Uint8*>(from) + static_cast<std::ptrdiff_t>(to.y - y) * from_pitch +
                       static_cast<std::ptrdiff_t>(to.x - x) * 4;
  Uint8* target = pixels + static_cast<std::ptrdiff_t>(to.y) * pitch + static_cast<std::ptrdiff_t>(to.x) * 4;
  const auto bytes = static_cast<std::size_t>(to.w) * 4;
  for (int row = 0; row < to.h; ++row, source += from_pitch, target += pitch) std::memcpy(target, source, bytes);
}

}  // namespace engine
