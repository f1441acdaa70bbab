#pragma once
// A progress or value bar, 0.0 to 1.0.

#include "engine/ui/ui_element.h"

namespace engine {

class Slider : public UiElement {
 public:
  float value() const { return value_; }
  void set_value(float value) { value_ = value < 0 ? 0 : (value > 1 ? 1 : value); }

  // Scene fields: the widget's ("color" is the track), "value", "fillColor".
  static void describe(class TypeRegistry& types);

  Color fill_color{80, 200, 90, 255};

 protected:
  float value_ = 0.0f;
};

}  // namespace engine
