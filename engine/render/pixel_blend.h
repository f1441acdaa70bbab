#pragma once
// Translucent colours and pictures blended over rows of 32-bit pixels, to
// the byte as SDL's software renderer blends them (its blend mode "blend").
// SDL does it one pixel at a time; here in blocks the compiler turns into
// vector instructions.

#include <cstdint>

namespace engine {

// How a frame's 32-bit pixels hold their channels: blue in the lowest byte,
// then green, then red; the highest byte unused (SDL writes 0 there when it
// blends) or alpha (blended as the colours are, towards the colour's alpha).
enum class PixelLayout { Xrgb, Argb };

struct BlendColour {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// Blends `colour` over the `count` pixels from `row` as SDL fills a
// rectangle: each channel c becomes c * (255 - a) / 255 + colour * a / 255,
// both divisions truncated, the fourth byte as the layout says.
void blend_fill_row(std::uint32_t* row, int count, BlendColour colour, PixelLayout layout);

// Blends `colour` over the rectangle (x, y, w, h), inside the frame, of rows
// `pitch` bytes apart from `pixels`.
void blend_fill(std::uint8_t* pixels, int pitch, int x, int y, int w, int h, BlendColour colour, PixelLayout layout);

// Copies `count` pixels from `from` (alpha in the highest byte) over those
// from `to` as SDL's software renderer blends a picture with its own alpha on
// x86 (its MMX routine): where alpha is 0 the pixel stays, where 255 it is
// the picture's, else each byte becomes (s * a >> 8) + (d * (255 - a) >> 8),
// the highest byte's s taken as 255.
void blend_copy_row(std::uint32_t* to, const std::uint32_t* from, int count);

}  // namespace engine
