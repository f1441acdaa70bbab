#pragma once
// Translucent colour blended over rows of 32-bit pixels, to the byte as SDL's
// software renderer blends a filled rectangle (its blend mode "blend"): each
// channel c becomes c * (255 - a) / 255 + colour * a / 255, both divisions
// truncated, red, green and blue alike, the fourth byte as the layout says.
// SDL does it one pixel at a time with a division a channel; here in blocks
// the compiler turns into vector instructions.

#include <cstdint>

namespace engine {

// How a frame's 32-bit pixels hold their channels: blue in the lowest byte,
// then green, then red; the highest byte unused (SDL writes 0 there when it
// blends) or alpha (blended as the colours are, towards the colour's alpha).
enum class PixelLayout { Xrgb, Argb };

struct BlendColour {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// Blends `colour` over the `count` pixels from `row`.
void blend_fill_row(std::uint32_t* row, int count, BlendColour colour, PixelLayout layout);

// Blends `colour` over the rectangle (x, y, w, h), inside the frame, of rows
// `pitch` bytes apart from `pixels`.
void blend_fill(std::uint8_t* pixels, int pitch, int x, int y, int w, int h, BlendColour colour, PixelLayout layout);

}  // namespace engine
