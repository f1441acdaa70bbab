/*
 * Holds the editable text of an input, draws it with a caret, and calls the bound operation when
 * an edit ends. Input drives the editing and, as a friend, may set focused_, which this code only
 * reads. Focus is therefore given up through Input and not by clearing the flag here.
 */
#include "engine/ui/text_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine_api.h"
#include "engine/core/event_log.h"
#include "engine/core/object.h"
#include "engine/core/utf8.h"
#include "engine/input/input.h"
#include "engine/render/draw_list.h"

namespace engine {

// Bytes that are not UTF-8 arrive as U+FFFD, so the field always holds text
// that draws, saves and logs as typed, and a stray byte counts and erases as
// one character.
void TextInput::append(std::string_view typed) {
  // Counted once, then kept up in the loop. With max_length 5 and four characters held, typing
  // "abc" adds only the "a".
  std::size_t count = utf8::count_characters(text_);
  for (std::size_t i = 0; i < typed.size();) {
    if (max_length > 0 && count >= static_cast<std::size_t>(max_length)) break;
    const utf8::Decoded d = utf8::decode(typed, i);
    utf8::append(text_, d.code_point);
    ++count;
    // Moves on by the bytes the character took in the input, which can differ from the bytes
    // appended.
    i += d.length;
  }
}

// The helper gives the byte length to keep, so a character of several bytes goes as a whole.
void TextInput::erase_last_character() { text_.resize(utf8::without_last_character(text_)); }

void TextInput::end_edit() {
  if (!on_end_edit) return;
  // A copy, so the argument filled in below is not stored in the binding.
  OperationBinding call = on_end_edit;
  // An operation that takes the input field gets this one unless the scene names another.
  if (std::holds_alternative<std::monostate>(call.arg)) call.arg = &object();
  engine().events().write("click", {{"path", object().path()}, {"operation", call.operation}});
  engine().call(call);
}

// An input that is disabled must not go on receiving typed keys, so it hands the focus back.
void TextInput::on_disable() {
  if (focused_) Input::of(engine()).focus(nullptr);
}

void TextInput::on_destroy() {
  if (focused_) Input::of(engine()).forget(*this);
}

void TextInput::draw(DrawList& out) const {
  const ScreenRect r = screen_rect();
  const float scale = ui_scale();
  out.fill_rect(r, color);
  out.outline_rect(r, focused_ ? Color{40, 120, 220, 255} : darker(color), std::max(1.0f, 2 * scale));
  const float pad = 10 * scale;
  const ScreenRect inner{r.x + pad, r.y, r.w - 2 * pad, r.h};
  const bool empty = text_.empty();
  out.text(inner, empty ? placeholder : text_, empty ? Color{140, 140, 140, 255} : text_color, font_size * scale,
           TextAlign::Left, {}, false);
  // Shown for the first half of each second: at 12.3 s it is visible, at 12.7 s hidden. Unscaled
  // time keeps the blink independent of the game's time scale.
  if (focused_ && std::fmod(engine().time().unscaled_time, 1.0) < 0.5) {
    const float px = std::max(4.0f, std::round(font_size * scale));
    // Measured at the rounded pixel size, so the caret follows the end of the text; over a
    // placeholder it stays at the left.
    const float x = inner.x + (empty ? 0 : out.measure_text(text_, px).x) + 1;
    out.fill_rect({x, r.y + (r.h - px) / 2, std::max(1.0f, 2 * scale), px}, text_color);
  }
}

void TextInput::describe(TypeRegistry& types) {
  auto type = types.add<TextInput>("TextInput");
  describe_base(type);
  type.field("text", std::function<void(TextInput&, const FieldReader&)>(
                         [](TextInput& t, const FieldReader& r) { r.read(t.text_); }))
      .field("placeholder", &TextInput::placeholder)
      .field("maxLength", std::function<void(TextInput&, const FieldReader&)>([](TextInput& t, const FieldReader& r) {
               r.read(t.max_length);
               if (t.max_length < 0) r.fail("expects 0 (no limit) or a positive number of characters");
             }))
      .field("onEndEdit", &TextInput::on_end_edit)
      .field("fontSize", &TextInput::font_size, kFontSizes)
      .field("textColor", &TextInput::text_color);
}

}  // namespace engine
