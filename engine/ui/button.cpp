#include "engine/ui/button.h"

#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "engine/core/object.h"

namespace engine {

bool Button::press() {
  if (!usable()) return false;
  if (on_click) {
    engine().events().write("click", {{"path", object().path()}, {"operation", on_click.operation}});
    engine().call(on_click);
  }
  return true;
}

void Button::describe(TypeRegistry& types) {
  auto type = types.add<Button>("Button");
  describe_base(type);
  type.field("onClick", &Button::on_click)
      .field("interactable", &Button::interactable_)
      .field("text", &Button::text)
      .field("textColor", &Button::text_color)
      .field("fontSize", &Button::font_size);
}

}  // namespace engine
