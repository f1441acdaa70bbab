#include "engine/render/pixel_blend.h"

#include <array>
#include <bit>
#include <cstring>

namespace engine {

namespace {

static_assert(std::endian::native == std::endian::little, "the pixels' bytes are read blue first");

// Bytes blended a step: a fixed count, so that the compiler makes vector
// instructions of the step's loop even where it vectorises only loops whose
// length it knows (gcc at -O2).
constexpr int kStepBytes = 32;

// What a byte becomes, by its place in the step: (byte * keep) / 255, masked,
// plus the colour's share; the pattern of four repeats along the step.
struct Blend {
  std::uint16_t keep = 0;  // 255 - alpha
  std::array<std::uint8_t, kStepBytes> mask{};
  std::array<std::uint8_t, kStepBytes> add{};
};

Blend blend_of(BlendColour c, PixelLayout layout) {
  Blend b;
  b.keep = static_cast<std::uint16_t>(255 - c.a);
  auto share = [&](std::uint8_t channel) { return static_cast<std::uint8_t>(channel * c.a / 255); };
  const bool argb = layout == PixelLayout::Argb;
  // Blue, green, red, then alpha (kept, as SDL does) or nothing (SDL writes 0).
  const std::uint8_t add[4] = {share(c.b), share(c.g), share(c.r), argb ? c.a : std::uint8_t{0}};
  const std::uint8_t mask[4] = {0xff, 0xff, 0xff, argb ? std::uint8_t{0xff} : std::uint8_t{0}};
  for (int i = 0; i < kStepBytes; ++i) {
    b.add[static_cast<std::size_t>(i)] = add[i % 4];
    b.mask[static_cast<std::size_t>(i)] = mask[i % 4];
  }
  return b;
}

// x / 255 exactly for x up to 255 * 255, without a division.
inline unsigned over_255(unsigned x) { return (x + 1 + (x >> 8)) >> 8; }

inline void blend_bytes(std::uint8_t* __restrict bytes, int count, const Blend& b) {
  for (int i = 0; i < count; ++i) {
    const auto kept = static_cast<std::uint16_t>(b.keep * bytes[i]);
    bytes[i] = static_cast<std::uint8_t>((over_255(kept) & b.mask[static_cast<std::size_t>(i)]) +
                                         b.add[static_cast<std::size_t>(i)]);
  }
}

void blend_row(std::uint32_t* row, int count, const Blend& b) {
  // Bytes may alias any object: the pixels are read and written as bytes.
  auto* bytes = reinterpret_cast<std::uint8_t*>(row);
  const int n = count * 4;
  int i = 0;
  for (; i + kStepBytes <= n; i += kStepBytes) blend_bytes(bytes + i, kStepBytes, b);
  blend_bytes(bytes + i, n - i, b);
}

// Pixels copied a step: a fixed count, for the same reason.
constexpr int kStepPixels = 8;

// Red and blue, then green and alpha, each pair in one word: a pair's two
// products of bytes stay in their own 16 bits.
inline std::uint32_t blended_pixel(std::uint32_t s, std::uint32_t d) {
  const std::uint32_t a = s >> 24, keep = 255 - a;
  const std::uint32_t s_rb = ((s & 0x00ff00ffu) * a >> 8) & 0x00ff00ffu;
  const std::uint32_t s_ga = ((s >> 8 & 0xffu) * a >> 8) | (a * 255 >> 8) << 16;
  const std::uint32_t d_rb = ((d & 0x00ff00ffu) * keep >> 8) & 0x00ff00ffu;
  const std::uint32_t d_ga = ((d >> 8 & 0x00ff00ffu) * keep >> 8) & 0x00ff00ffu;
  const std::uint32_t blended = (s_rb + d_rb) | (s_ga + d_ga) << 8;
  return a == 0 ? d : a == 255 ? s : blended;
}

inline void blend_pixels(std::uint32_t* __restrict to, const std::uint32_t* __restrict from, int count) {
  for (int i = 0; i < count; ++i) to[i] = blended_pixel(from[i], to[i]);
}

}  // namespace

void blend_copy_row(std::uint32_t* to, const std::uint32_t* from, int count) {
  int i = 0;
  for (; i + kStepPixels <= count; i += kStepPixels) {
    // A step wholly see-through leaves the frame's pixels unread, one wholly
    // opaque is copied: the frame's pixels cost more to fetch than to blend.
    std::uint32_t any = 0, all = 0xffffffffu;
    for (int k = 0; k < kStepPixels; ++k) {
      any |= from[i + k];
      all &= from[i + k];
    }
    if ((any & 0xff000000u) == 0) continue;
    if ((all & 0xff000000u) == 0xff000000u)
      std::memcpy(to + i, from + i, kStepPixels * sizeof(std::uint32_t));
    else
      blend_pixels(to + i, from + i, kStepPixels);
  }
  if (i < count) blend_pixels(to + i, from + i, count - i);
}

void blend_fill_row(std::uint32_t* row, int count, BlendColour colour, PixelLayout layout) {
  if (count > 0) blend_row(row, count, blend_of(colour, layout));
}

void blend_fill(std::uint8_t* pixels, int pitch, int x, int y, int w, int h, BlendColour colour, PixelLayout layout) {
  if (w <= 0 || h <= 0) return;
  const Blend b = blend_of(colour, layout);
  for (int row = 0; row < h; ++row)
    blend_row(reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y + row) * pitch) + x, w, b);
}

}  // namespace engine
