/*
 * Moves pictures between PNG files and SDL surfaces through libpng's simplified API. Reading takes
 * the header first, makes a surface of that size, then decodes straight into its pixels; writing
 * hands over a surface's pixels, converted first if need be. Failures leave a message in `error`,
 * which success does not touch.
 */
#include "engine/render/png_file.h"

#include <SDL.h>
#include <png.h>

#include <cstring>

namespace engine {

// The caller owns the surface returned and frees it with SDL_FreeSurface.
SDL_Surface* read_png(const std::filesystem::path& file, std::string& error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) {
    error = image.message;
    return nullptr;
  }
  image.format = PNG_FORMAT_RGBA;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width),
                                                        static_cast<int>(image.height), 32, SDL_PIXELFORMAT_RGBA32);
  if (surface == nullptr) {
    // The read has begun but png_image_finish_read, which would release libpng's state, is not
    // reached.
    png_image_free(&image);
    error = SDL_GetError();
    return nullptr;
  }
  // SDL's pitch in bytes serves as the row stride, since each channel is one byte.
  if (!png_image_finish_read(&image, nullptr, surface->pixels, surface->pitch, nullptr)) {
    error = image.message;
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}

bool write_png(SDL_Surface* surface, const std::filesystem::path& file, std::string& error) {
  // The renderer's frames (ARGB8888, stored B, G, R, A) go out as they are;
  // anything else is converted to RGBA first.
  const bool as_is = surface->format->format == SDL_PIXELFORMAT_ARGB8888 && SDL_BYTEORDER == SDL_LIL_ENDIAN;
  SDL_Surface* rgba = as_is ? nullptr : SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  if (!as_is && rgba == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SDL_Surface* pixels = as_is ? surface : rgba;
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(pixels->w);
  image.height = static_cast<png_uint_32>(pixels->h);
  image.format = as_is ? PNG_FORMAT_BGRA : PNG_FORMAT_RGBA;
  // Screenshots are taken mid-run: quick compression, at the cost of a larger file.
  image.flags = PNG_IMAGE_FLAG_FAST;
  const bool written = png_image_write_to_file(&image, file.c_str(), 0, pixels->pixels, pixels->pitch, nullptr) != 0;
  if (!written) error = image.message;
  // Frees the converted copy alone; the surface passed in stays the caller's.
  if (rgba != nullptr) SDL_FreeSurface(rgba);
  return written;
}

}  // namespace engine
