#include <emscripten.h>

#include <vector>

#include "engine/platform/text_entry.h"

// The page (web/page.js) puts an input element over the field and keeps what
// the player does in it until the game takes it, once a frame. The bodies are
// JavaScript.
// clang-format off
EM_JS(void, busline_text_entry_open, (float screen_w, float x, float y, float w, float h, const char* text,
                                      int max_length, float font), {
  if (Module.openTextEntry) Module.openTextEntry(screen_w, x, y, w, h, UTF8ToString(text), max_length, font);
});
EM_JS(void, busline_text_entry_close, (), {
  if (Module.closeTextEntry) Module.closeTextEntry();
});
// Bits: 1 the text changed, 2 Enter, 4 the entry was left; 0 nothing.
EM_JS(int, busline_text_entry_flags, (), {
  return Module.textEntryEdits ? Module.textEntryEdits.flags : 0;
});
EM_JS(int, busline_text_entry_bytes, (), {
  return Module.textEntryEdits ? lengthBytesUTF8(Module.textEntryEdits.text) : 0;
});
EM_JS(void, busline_text_entry_take, (char* out, int size), {
  if (!Module.textEntryEdits) return;
  stringToUTF8(Module.textEntryEdits.text, out, size);
  Module.textEntryEdits.flags = 0;
});
// clang-format on

namespace engine::text_entry {

void open(const Field& field) {
  busline_text_entry_open(field.screen.x, field.rect.x, field.rect.y, field.rect.w, field.rect.h, field.text.c_str(),
                          field.max_length, field.font_pixels);
}

void close() { busline_text_entry_close(); }

Edits take_edits() {
  const int flags = busline_text_entry_flags();
  if (flags == 0) return {};
  std::vector<char> text(static_cast<std::size_t>(busline_text_entry_bytes()) + 1, '\0');
  busline_text_entry_take(text.data(), static_cast<int>(text.size()));
  Edits edits;
  if ((flags & 1) != 0) edits.text = std::string(text.data());
  edits.submitted = (flags & 2) != 0;
  edits.left = (flags & 4) != 0;
  return edits;
}

}  // namespace engine::text_entry
