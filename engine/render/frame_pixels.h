#pragma once
// The pixels of the frame SDL's software renderer draws into (a window's
// framebuffer, the headless frame, the browser's frame), for the engine's own
// routines that write into it where SDL's are slow: a copy of opaque pixels
// row by row with memcpy instead of SDL's blit (whose copy loop is slow when
// the rows are not 16-byte aligned).
//
// Found only when what the engine writes lands where SDL's drawing would:
// SDL's software renderer, no texture as its target, its viewport the whole
// frame at scale 1. Otherwise nothing, and the caller draws through SDL.

#include <SDL.h>

#include <optional>

namespace engine {

struct FramePixels {
  Uint8* pixels = nullptr;
  int pitch = 0;  // bytes from one row to the next
  int w = 0, h = 0;
  Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
  SDL_Rect clip{};  // where drawing may go now: the renderer's clip within the frame

  // The frame `renderer` draws into, `frame` being the surface it was made
  // for (the window's: SDL_GetWindowSurface). SDL's queued drawing is done
  // first, so what the engine writes goes over it.
  static std::optional<FramePixels> of(SDL_Renderer* renderer, SDL_Surface* frame);

  // Copies w x h pixels of 4 bytes from `from` (`from_pitch` bytes a row),
  // in this frame's format, with their top left at (x, y), inside the clip.
  void copy(const void* from, int from_pitch, int w, int h, int x, int y) const;
};

}  // namespace engine
