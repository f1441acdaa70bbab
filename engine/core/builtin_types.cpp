#include "engine/core/builtin_types.h"

#include "engine/audio/audio_player.h"
#include "engine/core/switcher.h"
#include "engine/core/type_registry.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/panel.h"
#include "engine/ui/picture.h"
#include "engine/ui/slider.h"
#include "engine/ui/text_input.h"

namespace engine {

// One line per engine component type.
void register_engine_types(TypeRegistry& types) {
  Switcher::describe(types);
  Label::describe(types);
  Button::describe(types);
  Slider::describe(types);
  TextInput::describe(types);
  Picture::describe(types);
  Panel::describe(types);
  AudioPlayer::describe(types);
}

}  // namespace engine
