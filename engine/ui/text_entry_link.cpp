/*
 * Keeps the platform's text entry in step with the focused input. Each frame first applies the
 * player's edits to the input the entry was opened for, then compares the focus again and opens or
 * closes the entry if it changed.
 */
#include "engine/ui/text_entry_link.h"

#include "engine/input/input.h"
#include "engine/platform/text_entry.h"
#include "engine/ui/text_input.h"

namespace engine {

TextEntryLink& TextEntryLink::of(Engine& engine) {
  if (auto* link = engine.module<TextEntryLink>()) return *link;
  auto link = std::make_unique<TextEntryLink>();
  TextEntryLink& ref = *link;
  engine.add_module(std::move(link));
  return ref;
}

void TextEntryLink::begin_frame(Engine& engine) {
  Input& input = Input::of(engine);
  const text_entry::Edits edits = text_entry::take_edits();
  // Edits are applied only if the focus is still on that input; otherwise they are dropped and
  // never land in another one.
  if (TextInput* field = input.focused(); field != nullptr && field == open_) {
    if (edits.text) {
      // The whole text, cut to the input's length as typing would be.
      field->set_text({});
      field->append(*edits.text);
    }
    if (edits.submitted) {
      input.end_edit();
    } else if (edits.left) {
      input.focus(nullptr);
    }
  }
  // Asked again because ending the edit or clearing the focus above may have changed it.
  const TextInput* now = input.focused();
  if (now == open_) return;
  open_ = now;
  if (now == nullptr) return text_entry::close();
  text_entry::open({now->screen_rect(), ui_screen_size(), now->text(), now->max_length, now->font_size * ui_scale()});
}

}  // namespace engine
