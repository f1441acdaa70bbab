#pragma once
// A progress or value bar, 0.0 to 1.0. A bar with "fillSeconds" fills by
// itself from empty each time it is shown, over that many seconds of scaled
// game time (a loading bar), and with "loop" starts over when full (a
// loading look that keeps moving).

#include "engine/ui/ui_element.h"

namespace engine {

class Slider : public UiElement {
 public:
  float value() const { return value_; }
  void set_value(float value) { value_ = value < 0 ? 0 : (value > 1 ? 1 : value); }

  void on_enable() override;
  void on_update() override;

  // Scene fields: the widget's ("color" is the track), "value", "fillColor",
  // "fillSeconds" (0: the bar moves only when set), "loop".
  static void describe(class TypeRegistry& types);

  // The track, and the fill from the left edge.
  void draw(DrawList& out) const override;

  Color fill_color{80, 200, 90, 255};
  float fill_seconds = 0.0f;
  bool loop = false;

 protected:
  float value_ = 0.0f;
};

}  // namespace engine
