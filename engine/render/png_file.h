#pragma once
// PNG pictures in and out: scene pictures and screenshots (libpng).

#include <filesystem>
#include <string>

struct SDL_Surface;

namespace engine {

// A 32-bit RGBA surface of the file, or nullptr with `error` set.
SDL_Surface* read_png(const std::filesystem::path& file, std::string& error);
// Writes the surface as an RGBA PNG, quickly compressed; false with `error`
// set when it cannot.
bool write_png(SDL_Surface* surface, const std::filesystem::path& file, std::string& error);

}  // namespace engine
