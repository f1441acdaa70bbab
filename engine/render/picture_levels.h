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

// The file of the picture at twice the size of `file` ("bus.png":
// "bus@2x.png"), as the art script writes it beside the 1x file.
std::string double_size_picture(const std::string& file);

// Whether a picture `picture_px` pixels across, drawn `pixels_across` pixels
// across, is drawn from its copy at twice the size: past 1.25 times, where the
// 1x picture stretched goes visibly soft.
bool wants_double_size(float pixels_across, float picture_px);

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
