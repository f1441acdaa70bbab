/*
 * Turns a picture's name into pixels, the name's ending alone deciding whether the file is halved
 * after reading. read_picture finds the file through picture_path, which strips that ending, then
 * passes the pixels to half_size. A double-size name gets no such step, as it names a file of its
 * own. Nothing is cached here, so each call reads the file again.
 */
#include "engine/render/picture_levels.h"

#include <SDL.h>

#include "engine/platform/assets.h"
#include "engine/render/png_file.h"

namespace engine {

namespace {

constexpr std::string_view kHalf = "#half";

bool is_half(const std::string& name) {
  return name.size() > kHalf.size() && name.compare(name.size() - kHalf.size(), kHalf.size(), kHalf) == 0;
}

}  // namespace

std::string half_size_picture(const std::string& file) { return file + std::string(kHalf); }

std::string double_size_picture(const std::string& file) {
  const std::size_t dot = file.rfind('.');
  const std::size_t slash = file.rfind('/');
  // A dot before the last slash belongs to a folder: "a.b/bus" becomes "a.b/bus@2x".
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return file + "@2x";
  return file.substr(0, dot) + "@2x" + file.substr(dot);
}

bool wants_double_size(float pixels_across, float picture_px) { return pixels_across > 1.25f * picture_px; }

std::filesystem::path picture_path(const std::string& name) {
  return asset_file("pictures", is_half(name) ? name.substr(0, name.size() - kHalf.size()) : name);
}

SDL_Surface* half_size(const SDL_Surface* rgba, std::string& error) {
  if (rgba->w % 2 != 0 || rgba->h % 2 != 0) {
    error = "a picture of " + std::to_string(rgba->w) + "x" + std::to_string(rgba->h) +
            " px has no half size (its sides must be even)";
    return nullptr;
  }
  SDL_Surface* half = SDL_CreateRGBSurfaceWithFormat(0, rgba->w / 2, rgba->h / 2, 32, SDL_PIXELFORMAT_RGBA32);
  if (half == nullptr) {
    error = SDL_GetError();
    return nullptr;
  }
  for (int y = 0; y < half->h; ++y) {
    const auto* top = static_cast<const Uint8*>(rgba->pixels) + 2 * y * rgba->pitch;
    const auto* bottom = top + rgba->pitch;
    auto* out = static_cast<Uint8*>(half->pixels) + y * half->pitch;
    for (int x = 0; x < half->w; ++x) {
      // Pixels are 4 bytes with alpha last, so output x starts at source byte 8 * x.
      const Uint8* four[4] = {top + 8 * x, top + 8 * x + 4, bottom + 8 * x, bottom + 8 * x + 4};
      int alpha = 0, colour[3] = {0, 0, 0};
      for (const Uint8* p : four) {
        alpha += p[3];
        for (int c = 0; c < 3; ++c) colour[c] += p[c] * p[3];
      }
      // Weighted by alpha and rounded: one opaque pixel of red 200 among three clear ones gives
      // (51000 + 127) / 255 = 200, with alpha (255 + 2) / 4 = 64.
      for (int c = 0; c < 3; ++c) out[4 * x + c] = alpha == 0 ? 0 : static_cast<Uint8>((colour[c] + alpha / 2) / alpha);
      out[4 * x + 3] = static_cast<Uint8>((alpha + 2) / 4);
    }
  }
  return half;
}

SDL_Surface* read_picture(const std::string& name, std::string& error) {
  SDL_Surface* image = read_png(picture_path(name), error);
  if (image == nullptr || !is_half(name)) return image;
  SDL_Surface* half = half_size(image, error);
  // The full-size surface is freed even when halving failed.
  SDL_FreeSurface(image);
  return half;
}

}  // namespace engine
