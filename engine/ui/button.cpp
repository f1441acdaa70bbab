#include "engine/ui/button.h"

#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"

namespace engine {

bool Button::press() {
  if (!usable()) return false;
  play_sound(click_sound);
  if (!group.empty()) select();
  if (on_click) {
    engine().events().write("click", {{"path", object().path()}, {"operation", on_click.operation}});
    engine().call(on_click);
  }
  return true;
}

void Button::select() {
  object().scene().for_each_object([this](Object& o) {
    for (const auto& c : o.components())
      if (auto* other = dynamic_cast<Button*>(c.get()); other != nullptr && other->group == group)
        other->selected_ = false;
  });
  selected_ = true;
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
      .field("clickSound", &Button::click_sound);
}

}  // namespace engine
