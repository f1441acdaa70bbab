#pragma once
// A button: a press calls the bound operation, with its argument when it has
// one, only while the button is usable and active.

#include <string>
#include <vector>

#include "engine/audio/audio_player.h"
#include "engine/core/type_registry.h"
#include "engine/ui/ui_element.h"

namespace engine {

class Button : public UiElement {
 public:
  bool interactable() const { return interactable_; }
  void set_interactable(bool usable) { interactable_ = usable; }
  // Presses the button as a player would; false when it is hidden or not usable.
  bool press();
  // Usable now: interactable, enabled, its object active.
  bool usable() const { return interactable_ && active_and_enabled(); }

  // A button of a group ("group": a name shared by the buttons of its scene)
  // stays marked as the group's choice once pressed, until another button of
  // the group is pressed. The mark is a look only; operations never read it.
  bool selected() const { return selected_; }
  void select();

  // Scene fields: the widget's, and "onClick", "interactable", "group", an
  // optional caption: "text", "textColor", "fontSize", "clickSound" (a clip
  // in assets/sounds played at every press) and "keys" (key names that press
  // it).
  static void describe(class TypeRegistry& types);

  // The face (darker while held, dimmed when not usable), its edge, the
  // group's ring when selected, and the caption.
  void draw(DrawList& out) const override;

  OperationBinding on_click;
  std::string text;
  Color text_color{255, 255, 255, 255};
  float font_size = 28;
  std::string group;
  // Keys that press it when it is in reach (engine/ui/keyboard_focus.h):
  // "Escape" for back or pause, "Return" for a screen's main button.
  std::vector<std::string> keys;
  AudioClip click_sound;

 protected:
  bool interactable_ = true;
  bool selected_ = false;
};

}  // namespace engine
