#pragma once
// A progress or value bar, 0.0 to 1.0.

#include "engine/ui/ui_element.h"

namespace engine {

class Slider : public UiElement {
 public:
  float value() const { return value_; }
  void set_value(float value) { value_ = value < 0 ? 0 : (value > 1 ? 1 : value); }

  static void describe(class TypeRegistry& types);

 protected:
  float value_ = 0.0f;
};

}  // namespace engine
