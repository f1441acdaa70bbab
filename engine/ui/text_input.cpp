#include "engine/ui/text_input.h"

#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "engine/core/object.h"
#include "engine/input/input.h"

namespace engine {

namespace {
bool continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::size_t characters(std::string_view s) {
  std::size_t n = 0;
  for (char c : s)
    if (!continuation_byte(c)) ++n;
  return n;
}
}  // namespace

void TextInput::append(std::string_view typed) {
  std::size_t count = characters(text_);
  std::size_t i = 0;
  while (i < typed.size()) {
    std::size_t end = i + 1;
    while (end < typed.size() && continuation_byte(typed[end])) ++end;
    if (max_length > 0 && count >= static_cast<std::size_t>(max_length)) break;
    text_.append(typed.substr(i, end - i));
    ++count;
    i = end;
  }
}

void TextInput::erase_last_character() {
  while (!text_.empty()) {
    const char last = text_.back();
    text_.pop_back();
    if (!continuation_byte(last)) break;
  }
}

void TextInput::end_edit() {
  if (!on_end_edit) return;
  OperationBinding call = on_end_edit;
  // An operation that takes the input field gets this one unless the scene names another.
  if (std::holds_alternative<std::monostate>(call.arg)) call.arg = &object();
  engine().events().write("click", {{"path", object().path()}, {"operation", call.operation}});
  engine().call(call);
}

void TextInput::on_disable() {
  if (focused_) Input::of(engine()).focus(nullptr);
}

void TextInput::on_destroy() {
  if (focused_) Input::of(engine()).forget(*this);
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
