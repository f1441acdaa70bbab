#pragma once
// A frame the game saved as a PNG, read back for comparing pixels.

#include <SDL.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "engine/render/png_file.h"

namespace testing_support {

struct PngFrame {
  std::string error;
  SDL_Surface* surface;
  explicit PngFrame(const std::filesystem::path& file) : surface(engine::read_png(file, error)) {}
  ~PngFrame() {
    if (surface != nullptr) SDL_FreeSurface(surface);
  }
  PngFrame(const PngFrame&) = delete;
  PngFrame& operator=(const PngFrame&) = delete;
  // The pixel at (x, y) as 0xRRGGBB.
  Uint32 at(int x, int y) const {
    Uint8 r = 0, g = 0, b = 0;
    Uint32 value = 0;
    std::memcpy(&value, static_cast<const Uint8*>(surface->pixels) + y * surface->pitch + x * 4, 4);
    SDL_GetRGB(value, surface->format, &r, &g, &b);
    return static_cast<Uint32>(r) << 16 | static_cast<Uint32>(g) << 8 | b;
  }
};

}  // namespace testing_support
