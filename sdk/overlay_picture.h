#pragma once
// What a stand-in SDK puts on top of the game (banners, full-screen ads, the
// consent form): boxes with a label, in reference pixels of the 1280x720
// screen. The SDK modules hand their picture to the engine's overlay layer.

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace sdk {

constexpr float kScreenWidth = 1280.0f;
constexpr float kScreenHeight = 720.0f;

struct OverlayBox {
  float x = 0, y = 0, w = 0, h = 0;  // top-left origin
  engine::Color fill{40, 40, 40, 255};
  engine::Color outline{200, 200, 200, 255};
  engine::Color text_color{255, 255, 255, 255};
  std::string text;  // drawn centred; empty for none
  int text_size = 18;

  bool contains(engine::Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
};

using OverlayPicture = std::vector<OverlayBox>;

}  // namespace sdk
