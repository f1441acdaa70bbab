/*
 * Draws a list of boxes over the game, turning each one's reference-pixel layout into a window
 * rectangle and then painting it.
 */
#include "sdk/overlay_picture.h"

#include "engine/render/overlay.h"

namespace sdk {

engine::ScreenRect place_box(const engine::Overlay& overlay, const OverlayBox& box) {
  if (box.whole_screen) return {0, 0, overlay.screen_size().x, overlay.screen_size().y};
  // The overlay places a box by its centre's distance from the anchor point. Anchored at {0, 0}, a
  // 100 by 40 box at (10, 20) has its centre and offset at (60, 40).
  const engine::Vec2 centre{box.x + box.w / 2, box.y + box.h / 2};
  const engine::Vec2 offset = centre - engine::Vec2{box.anchor.x * kScreenWidth, box.anchor.y * kScreenHeight};
  return overlay.place(box.anchor, offset, {box.w, box.h});
}

void draw_picture(engine::Overlay& overlay, const OverlayPicture& picture) {
  for (const OverlayBox& box : picture) {
    const engine::ScreenRect rect = place_box(overlay, box);
    if (box.fill.a > 0) overlay.fill_rect(rect, box.fill);
    if (box.outline.a > 0 && box.outline != box.fill) overlay.outline_rect(rect, box.outline, 2.0f * overlay.scale());
    if (!box.text.empty())
      overlay.text(rect, box.text, box.text_color, static_cast<float>(box.text_size) * overlay.scale());
  }
}

}  // namespace sdk
