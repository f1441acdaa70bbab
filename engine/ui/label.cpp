/*
 * Reads a label's scene fields into checked values and draws its text in the widget's rectangle.
 * The two readers are free functions declared in the header, so other field tables can use them
 * too. Each either returns a value that can be used or ends in reader.fail.
 */
#include "engine/ui/label.h"

#include <filesystem>

#include "engine/core/diagnostics.h"
#include "engine/core/type_registry.h"
#include "engine/platform/assets.h"
#include "engine/render/draw_list.h"

namespace engine {

TextAlign read_text_align(const FieldReader& reader) {
  std::string name;
  reader.read(name);
  if (name == "left") return TextAlign::Left;
  if (name == "centre" || name == "center") return TextAlign::Centre;
  if (name == "right") return TextAlign::Right;
  // No return follows, so this counts on reader.fail never coming back to the caller.
  reader.fail("expects \"left\", \"centre\" or \"right\"");
}

std::string read_font_file(const FieldReader& reader) {
  std::string file;
  reader.read(file);
  // An empty result means the name is fine; otherwise it holds the words for the middle of the
  // message below.
  const std::string problem = asset_file_problem("fonts", file);
  if (!problem.empty())
    reader.fail("font file '" + echoed(file) + "' " + problem +
                "; name a .ttf file in assets/fonts or leave \"font\" out for the game's font");
  return file;
}

// font_size is in reference pixels: 28 at a scale of 0.5 is drawn at 14 window pixels.
void Label::draw(DrawList& out) const { out.text(screen_rect(), text_, color, font_size * ui_scale(), align, font); }

void Label::describe(TypeRegistry& types) {
  auto type = types.add<Label>("Label");
  describe_base(type);
  // text_ is protected, so a lambda made inside this member reaches it instead of a member
  // pointer.
  type.field("text",
             std::function<void(Label&, const FieldReader&)>([](Label& l, const FieldReader& r) { r.read(l.text_); }))
      .field("fontSize", &Label::font_size, kFontSizes)
      .field("align", std::function<void(Label&, const FieldReader&)>(
                          [](Label& l, const FieldReader& r) { l.align = read_text_align(r); }))
      .field("font", std::function<void(Label&, const FieldReader&)>(
                         [](Label& l, const FieldReader& r) { l.font = read_font_file(r); }));
}

}  // namespace engine
