#pragma once
// The screen as the UI, the overlay and the renderer see it: rectangles in
// window pixels, and the 1280x720 reference layout that widgets and the SDK
// stand-ins are laid out in and that is scaled to the window.

#include <algorithm>

#include "engine/core/math.h"

namespace engine {

struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;  // pixels, top-left origin
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  Vec2 centre() const { return {x + w / 2, y + h / 2}; }
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// The layout's screen, and the window's size until the window says otherwise.
constexpr Vec2 kReferenceScreen{1280, 720};

// Window pixels per reference pixel: the smaller of the two ratios, so the
// whole reference layout fits in the window.
inline float reference_scale(Vec2 window) {
  return std::min(window.x / kReferenceScreen.x, window.y / kReferenceScreen.y);
}

// A point in the window's units (its events') in the pixels it is drawn in:
// the same on most screens, twice as many on a 2x high-density one.
inline Vec2 window_to_pixels(Vec2 p, Vec2 window_units, Vec2 pixels) {
  if (window_units.x < 1 || window_units.y < 1) return p;
  return {p.x * pixels.x / window_units.x, p.y * pixels.y / window_units.y};
}

// How a line of text sits in its box across; it is always centred down.
enum class TextAlign { Left, Centre, Right };

}  // namespace engine
