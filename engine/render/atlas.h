#pragma once
// An atlas: one picture holding many frames, and a description that names
// each frame's rectangle in it (written by scripts/make_art):
//
//   {"picture": "world.png", "picture2x": "world@2x.png", "size": [w, h],
//    "frames": {"bus_city": [x, y, w, h], ...}}
//
// Rectangles are in pixels of "picture"; "picture2x" is the same at twice the size.

#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>

namespace engine {

// The largest picture side the engine takes (what phones' graphics draw).
inline constexpr int kMaxPictureSide = 4096;

struct AtlasFrame {
  int x = 0, y = 0, w = 0, h = 0;
};

class AtlasError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Atlas {
  std::string picture;     // a file in assets/pictures
  std::string picture_2x;  // empty: none
  // The picture at half the size, made when first drawn far out (picture_levels.h);
  // empty when its sides are odd.
  std::string picture_half;
  int width = 0, height = 0;
  std::map<std::string, AtlasFrame, std::less<>> frames;

  // The frame of that name, or null.
  const AtlasFrame* find(std::string_view frame) const;
};

// Reads an atlas description and checks it against its pictures: every frame
// inside the picture, no picture over kMaxPictureSide a side. Errors name the
// file and the frame.
Atlas read_atlas(const std::filesystem::path& file);

// The atlas of that file in assets/pictures, read once and kept.
const Atlas& atlas_file(const std::string& file);

// Width and height of a PNG file from its header; throws AtlasError.
std::pair<int, int> png_size(const std::filesystem::path& file);

}  // namespace engine
