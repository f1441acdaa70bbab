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

  static void describe(class TypeRegistry& types);

  int max_length = 0;  // 0: no limit
  OperationBinding on_end_edit;

 protected:
  std::string text_;
};

}  // namespace engine
