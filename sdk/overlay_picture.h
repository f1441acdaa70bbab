#pragma once
// What a stand-in SDK puts on top of the game (banners, full-screen ads, the
// consent form): boxes with a label, laid out on the reference screen
// and anchored to a point of it, so they keep to their edge or corner
// on a window of another shape. The SDK modules draw their picture through
// the engine's overlay.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/screen.h"

namespace engine {
class Overlay;
}

namespace sdk {

constexpr float kScreenWidth = engine::kReferenceScreen.x;
constexpr float kScreenHeight = engine::kReferenceScreen.y;

struct OverlayBox {
  float x = 0, y = 0, w = 0, h = 0;  // reference pixels, top-left origin
  engine::Vec2 anchor{0, 0};         // the screen point it keeps to (0..1)
  bool whole_screen = false;         // covers the whole window
  engine::Color fill{40, 40, 40, 255};
  engine::Color outline{200, 200, 200, 255};
  engine::Color text_color{255, 255, 255, 255};
  std::string text;  // drawn centred; empty for none
  int text_size = 18;

  bool contains(engine::Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
};

using OverlayPicture = std::vector<OverlayBox>;

// Where a box lands in the window.
engine::ScreenRect place_box(const engine::Overlay& overlay, const OverlayBox& box);
// Draws the boxes in order: fill, outline, then the label.
void draw_picture(engine::Overlay& overlay, const OverlayPicture& picture);

}  // namespace sdk
