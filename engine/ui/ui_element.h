#pragma once
// Base of the screen-space widgets: placement anchored to a screen edge or the
// centre, in the 1280x720 reference layout, scaled to the window. Widgets draw
// in hierarchy order: parents before children.

#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"

namespace engine {

// Text sizes in reference pixels: from the smallest legible to a full-screen title.
constexpr NumberRange kFontSizes{1, 400};

struct ScreenRect {
  float x = 0, y = 0, w = 0, h = 0;  // pixels, top-left origin
  bool contains(Vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
  Vec2 centre() const { return {x + w / 2, y + h / 2}; }
};

// The window the UI lays out for, in pixels (1280x720 until the window or
// the renderer says otherwise), and window pixels per reference pixel: the
// smaller of width / 1280 and height / 720, so the reference layout fits.
constexpr Vec2 kReferenceScreen{1280, 720};
Vec2 ui_screen_size();
void set_ui_screen_size(Vec2 size);
float ui_scale();

class UiElement : public Component {
 public:
  // Scene fields (every widget):
  //   "anchor": where in the parent widget's rectangle (or the screen, when
  //     the parent is no widget) the widget is pinned: "centre", "top",
  //     "bottom", "left", "right", "topLeft", "topRight", "bottomLeft",
  //     "bottomRight", or [x, y] from 0 to 1. The same point of the widget
  //     sits there: "topLeft" pins its top-left corner, "centre" its centre.
  //   "offset": [x, y] from the anchor in reference pixels, y down.
  //   "size": [w, h] in reference pixels; "stretch": [w, h] fractions of the
  //     parent's size added to it (1 and 1 cover the parent).
  //   "color": the widget's main colour.
  //   "rotation": degrees clockwise on the screen about "pivot" ([x, y] 0..1
  //     of the widget, the centre by default); pictures are drawn turned.
  // Where the widget is on the screen now, in window pixels.
  ScreenRect screen_rect() const;
  Color color;

  // The UI widget this one is placed in (nearest parent object with one).
  UiElement* parent_element() const;

  // Adds the fields above to a widget type's table.
  template <class T>
  static void describe_base(TypeBuilder<T>& type);

  Vec2 anchor_point{0.5f, 0.5f};  // 0..1 of the parent, y down
  Vec2 offset;
  Vec2 size{100, 40};
  Vec2 stretch{0, 0};
  float rotation = 0.0f;
  Vec2 pivot{0.5f, 0.5f};

  // Reads an anchor name or [x, y]; fails naming the choices.
  static Vec2 read_anchor(const FieldReader& reader);
};

template <class T>
void UiElement::describe_base(TypeBuilder<T>& type) {
  type.field("anchor", std::function<void(T&, const FieldReader&)>(
                           [](T& e, const FieldReader& r) { e.anchor_point = read_anchor(r); }))
      .template field<Vec2>("offset", &T::offset)
      .template field<Vec2>("size", &T::size)
      .template field<Vec2>("stretch", &T::stretch)
      .template field<Color>("color", &T::color)
      .template field<float>("rotation", &T::rotation)
      .template field<Vec2>("pivot", &T::pivot);
}

}  // namespace engine
