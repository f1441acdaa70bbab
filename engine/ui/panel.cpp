/*
 * Draws a panel as a filled rectangle with an edge.
 */
#include "engine/ui/panel.h"

#include <algorithm>

#include "engine/render/draw_list.h"

namespace engine {

void Panel::draw(DrawList& out) const {
  const ScreenRect r = screen_rect();
  out.fill_rect(r, color);
  // Two reference pixels wide but never under one window pixel: a scale of 0.3 gives 0.6, so 1 is
  // used.
  out.outline_rect(r, outline, std::max(1.0f, 2 * ui_scale()));
}

void Panel::describe(TypeRegistry& types) {
  auto type = types.add<Panel>("Panel");
  describe_base(type);
  type.field("outline", &Panel::outline).field("blocksPresses", &Panel::blocks_presses);
}

}  // namespace engine
