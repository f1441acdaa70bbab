/*
 * Records a frame's draw commands in order, reusing the slots and string storage left from earlier
 * frames.
 */
#include "engine/render/draw_list.h"

namespace engine {

// The returned reference holds only until the next add(), which may move the vector's storage.
DrawCommand& DrawList::add(DrawCommand::Kind kind, const ScreenRect& rect, Color color) {
  if (used_ == commands_.size()) commands_.emplace_back();
  DrawCommand& c = commands_[used_++];
  // The strings are moved out before the reset, which puts every other field back to its default,
  // so their storage survives it.
  std::string text = std::move(c.text), font = std::move(c.font);
  c = DrawCommand{};
  c.text = std::move(text);
  c.text.clear();
  c.font = std::move(font);
  c.font.clear();
  c.kind = kind;
  c.rect = rect;
  c.color = color;
  return c;
}

void DrawList::fill_rect(const ScreenRect& rect, Color color) { add(DrawCommand::Kind::FillRect, rect, color); }

void DrawList::outline_rect(const ScreenRect& rect, Color color, float thickness) {
  add(DrawCommand::Kind::OutlineRect, rect, color).thickness = thickness;
}

void DrawList::text(const ScreenRect& box, std::string_view text, Color color, float size, TextAlign align,
                    std::string_view font, bool wrap) {
  DrawCommand& c = add(DrawCommand::Kind::Text, box, color);
  c.text_size = size;
  c.align = align;
  c.wrap = wrap;
  c.text.assign(text);
  c.font.assign(font);
}

void DrawList::picture(const ScreenRect& rect, std::string_view file, Color tint, float rotation, Vec2 pivot) {
  DrawCommand& c = add(DrawCommand::Kind::Picture, rect, tint);
  c.text.assign(file);
  c.rotation = rotation;
  c.pivot = pivot;
}

Vec2 DrawList::measure_text(std::string_view text, float size, std::string_view font) const {
  if (measure_) return measure_(text, size, font);
  // Ten bytes at size 20 measure 110 by 20. Bytes are counted, so a multi-byte UTF-8 character
  // counts more than once.
  return {0.55f * size * static_cast<float>(text.size()), size};
}

}  // namespace engine
