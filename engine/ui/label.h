#pragma once
// A text label in screen space.

#include <string>

#include "engine/ui/ui_element.h"

namespace engine {

class Label : public UiElement {
 public:
  const std::string& text() const { return text_; }
  void set_text(std::string text) { text_ = std::move(text); }

  static void describe(class TypeRegistry& types);

 protected:
  std::string text_;
};

}  // namespace engine
