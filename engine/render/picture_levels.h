#pragma once
// Smaller copies of a picture for drawing it far out. Drawn at a third of its
// size, a picture sampled pixel by pixel aliases (the cargo ship's containers
// flicker between stripes); a copy at half the size, each pixel the average of
// four, keeps what the eye would see. The copy is made when first drawn, so a
// picture never drawn far out costs nothing.
//
// A copy is named after its file ("world.png#half"), so the renderer's cache,
// its recorded calls and the SDL replay name it as they name a file.

#include <filesystem>
#include <string>

struct SDL_Surface;

namespace engine {

// The name of the picture at half the size of `file`.
std::string half_size_picture(const std::string& file);

// The picture of that name in assets/pictures: the file as read, or for a
// half-size name the file halved. nullptr with `error` set when it cannot.
SDL_Surface* read_picture(const std::string& name, std::string& error);

// The file a picture's name reads (itself, or the file a copy is made from).
std::filesystem::path picture_path(const std::string& name);

// A 32-bit RGBA surface at half the size of one whose sides are even: each
// pixel the average of four, in premultiplied alpha so that see-through
// neighbours do not darken an edge. nullptr with `error` set for odd sides.
SDL_Surface* half_size(const SDL_Surface* rgba, std::string& error);

}  // namespace engine
