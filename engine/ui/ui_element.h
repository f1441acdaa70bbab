#pragma once
// Base of the screen-space widgets: placement anchored to a screen edge or the
// centre, in the reference layout, scaled to the window. Widgets draw in
// hierarchy order, parents before children: each hands the renderer its draw
// commands.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/type_registry.h"
#include "engine/render/screen.h"

namespace engine {

// Text sizes in reference pixels: from the smallest legible to a full-screen title.
constexpr NumberRange kFontSizes{1, 400};

class DrawList;

// The window the UI lays out for, in pixels (the reference size until the
// window or the renderer says otherwise), and window pixels per reference
// pixel (reference_scale of it).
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

  // This frame's look, as draw commands in window pixels.
  virtual void draw(DrawList& /*out*/) const {}

  // An on-screen control that a pointer going down on it holds until that
  // pointer goes up, wherever it moves (engine/input/input.h): a pedal, a
  // steering wheel. It takes presses as a button does.
  virtual bool follows_pointer() const { return false; }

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

 private:
  // parent_element() as found at the engine's structure version (plus one;
  // 0: not looked up): every widget asks for it every frame as it draws.
  mutable UiElement* parent_ = nullptr;
  mutable std::uint64_t parent_found_at_ = 0;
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

// The shades widgets draw with: a control that cannot be used, and a pressed
// face or an edge.
Color dimmed(Color c);
Color darker(Color c);

}  // namespace engine
