/*
 * Hands one shared type registry to the static describe function of six widget classes in turn;
 * those classes decide what gets registered.
 */
#include "engine/ui/ui_types.h"

#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/picture.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_input.h"

namespace engine {

void register_ui_types(TypeRegistry& types) {
  Label::describe(types);
  Button::describe(types);
  Slider::describe(types);
  TextInput::describe(types);
  Picture::describe(types);
  Panel::describe(types);
}

}  // namespace engine
