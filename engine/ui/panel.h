#pragma once
// A panel groups widgets: its children are placed in its rectangle and shown
// and hidden with it. It draws its colour behind them (transparent by default).

#include "engine/ui/ui_element.h"

namespace engine {

class Panel : public UiElement {
 public:
  Panel() { color = {0, 0, 0, 0}; }
  // Scene fields: the widget's, "outline" (colour), "blocksPresses" (true:
  // presses on it do not reach the buttons behind it, as for a dialog).
  static void describe(class TypeRegistry& types);

  void draw(DrawList& out) const override;

  Color outline{0, 0, 0, 0};
  bool blocks_presses = false;
};

}  // namespace engine
