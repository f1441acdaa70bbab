#pragma once
// Base of the screen-space widgets: placement anchored to a screen edge or the
// centre, in the 1280x720 reference layout, scaled to the window. Widgets draw
// in hierarchy order: parents before children.

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;  // pixels, top-left origin
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  Vec2 centre() const { return {x + w / 2, y + h / 2}; }
};

class UiElement : public Component {
 public:
  // Scene fields (every widget): "anchor" ("centre", "top", "bottom", "left",
  // "right", "topLeft", "topRight", "bottomLeft", "bottomRight"), "offset"
  // [x,y] from the anchor in reference pixels, "size" [w,h], "color".
  // Where the widget is on the screen now, in window pixels.
  ScreenRect screen_rect() const;
  Color color;

  static void describe_base(class TypeRegistry& types);

  Vec2 anchor_point{0.5f, 0.5f};  // 0..1 of the screen
  Vec2 offset;
  Vec2 size{100, 40};
};

}  // namespace engine
