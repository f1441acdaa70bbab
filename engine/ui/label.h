#pragma once
// A text label in screen space.

#include <string>

#include "engine/ui/ui_element.h"

namespace engine {

class Label : public UiElement {
 public:
  const std::string& text() const { return text_; }
  void set_text(std::string text) { text_ = std::move(text); }

  // Scene fields: the widget's, and "text", "fontSize" (reference pixels),
  // "align" ("left", "centre", "right"), "font" (a file in assets/fonts).
  static void describe(class TypeRegistry& types);

  void draw(DrawList& out) const override;

  float font_size = 28;
  TextAlign align = TextAlign::Centre;
  std::string font;  // empty: the game's font

 protected:
  std::string text_;
};

// Reads "left", "centre" or "right".
TextAlign read_text_align(const FieldReader& reader);
// Reads a font file name and checks that assets/fonts holds it.
std::string read_font_file(const FieldReader& reader);

}  // namespace engine
