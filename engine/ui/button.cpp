/*
 * Handles a button's press, its group's single choice and its drawing. A press that passes the
 * usable() test plays the sound, moves the group's mark here, then logs and calls the click
 * operation, so the operation already finds the new choice in place. Drawing asks the Input and
 * KeyboardFocus modules for the held and focused states on each call, and does without either
 * module when it is absent.
 */
#include "engine/ui/button.h"

#include <algorithm>

#include "engine/core/engine_api.h"
#include "engine/core/event_log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/render/draw_list.h"
#include "engine/ui/keyboard_focus.h"

namespace engine {

bool Button::press() {
  if (!usable()) return false;
  play_sound(click_sound);
  // An empty group means no group; without this test, select() would treat all ungrouped buttons
  // as one.
  if (!group.empty()) select();
  if (on_click) {
    engine().events().write("click", {{"path", object().path()}, {"operation", on_click.operation}});
    engine().call(on_click);
  }
  return true;
}

void Button::select() {
  // The search covers the whole scene and can reach this button too, so its own mark is set after
  // the loop.
  object().scene().for_each_object([this](Object& o) {
    for (const auto& c : o.components())
      if (auto* other = dynamic_cast<Button*>(c.get()); other != nullptr && other->group == group)
        other->selected_ = false;
  });
  selected_ = true;
}

void Button::draw(DrawList& out) const {
  const ScreenRect r = screen_rect();
  const float scale = ui_scale();
  const Input* input = engine().module<Input>();
  const bool held = input != nullptr && input->holding(*this);
  const Color face = !interactable_ ? dimmed(color) : (held ? darker(color) : color);
  out.fill_rect(r, face);
  out.outline_rect(r, darker(face), std::max(1.0f, 2 * scale));
  if (selected_) {
    // The group's choice: a bright ring just outside the face.
    const float ring = std::max(2.0f, 5 * scale);
    out.outline_rect({r.x - ring, r.y - ring, r.w + 2 * ring, r.h + 2 * ring}, {255, 200, 40, 255}, ring);
  }
  if (const auto* focus = engine().module<KeyboardFocus>(); focus != nullptr && focus->focused() == this) {
    // The keyboard's focus: a white ring outside the face (and the group's mark).
    const float ring = std::max(2.0f, 3 * scale);
    // The gap clears the group's ring: at scale 1 that ring reaches 5 out, and this rectangle lies
    // 3 + 6 = 9 out.
    const float gap = selected_ ? 6 * scale : 0.0f;
    out.outline_rect({r.x - ring - gap, r.y - ring - gap, r.w + 2 * (ring + gap), r.h + 2 * (ring + gap)},
                     {255, 255, 255, 255}, ring);
  }
  out.text(r, text, interactable_ ? text_color : dimmed(text_color), font_size * scale);
}

void Button::describe(TypeRegistry& types) {
  auto type = types.add<Button>("Button");
  describe_base(type);
  type.field("onClick", &Button::on_click)
      .field("interactable", &Button::interactable_)
      .field("group", &Button::group)
      .field("text", &Button::text)
      .field("textColor", &Button::text_color)
      .field("fontSize", &Button::font_size, kFontSizes)
      .field("clickSound", &Button::click_sound)
      .field("keys", &Button::keys);
}

}  // namespace engine
