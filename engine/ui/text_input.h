#pragma once
// A text input: takes focus on a press, typing appends (up to a maximum
// length), and the end of an edit calls the bound operation.

#include <string>

#include "engine/core/type_registry.h"
#include "engine/ui/ui_element.h"

namespace engine {

class TextInput : public UiElement {
 public:
  const std::string& text() const { return text_; }
  void set_text(std::string text) { text_ = std::move(text); }

  // Scene fields: the widget's, and "text", "placeholder", "maxLength"
  // (characters; 0 no limit), "onEndEdit", "fontSize", "textColor".
  static void describe(class TypeRegistry& types);

  // The field, its edge (blue while focused), the text or the grey
  // placeholder, and a blinking caret after the text while focused.
  void draw(DrawList& out) const override;

  // Editing, as the input module drives it. Appends what fits of the typed
  // text (whole characters, up to max_length characters in all).
  void append(std::string_view typed);
  void erase_last_character();
  // Focus lost or Return: calls on_end_edit (with this input as argument).
  void end_edit();
  bool focused() const { return focused_; }

  void on_disable() override;
  void on_destroy() override;

  int max_length = 0;  // 0: no limit
  OperationBinding on_end_edit;
  std::string placeholder;
  float font_size = 28;
  Color text_color{20, 20, 20, 255};

 protected:
  friend class Input;
  std::string text_;
  bool focused_ = false;
};

}  // namespace engine
