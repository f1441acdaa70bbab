#include "game/foundation/AutoTypeText.h"

#include "engine/core/engine_api.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/label.h"
#include "game/foundation/SavedKeys.h"

namespace game {

namespace {

// The label's text in 16-bit units, one unit a step, as the letters are typed.
std::u16string to_utf16(const std::string& utf8) {
  std::u16string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    char32_t cp = c;
    std::size_t n = 1;
    if (c >= 0xF0) {
      cp = c & 0x07;
      n = 4;
    } else if (c >= 0xE0) {
      cp = c & 0x0F;
      n = 3;
    } else if (c >= 0xC0) {
      cp = c & 0x1F;
      n = 2;
    }
    for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k)
      cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += n;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

engine::Label& AutoTypeText::label() const {
  auto* found = object().get_component<engine::Label>();
  if (found == nullptr) engine::throw_missing_reference("the Label on the same object");
  return *found;
}

void AutoTypeText::on_enable() {
  word = label().text();
  label().set_text("");
  start_sequence(TypeText());
}

void AutoTypeText::on_disable() { label().set_text(""); }

engine::Sequence AutoTypeText::TypeText() {
  if (!music) co_return;
  const std::u16string units = to_utf16(word);
  // The first half of a character outside the basic plane shows with its second.
  char16_t pending_high = 0;
  for (const char16_t unit : units) {
    std::string text = label().text();
    if (unit >= 0xD800 && unit < 0xDC00) {
      pending_high = unit;
    } else if (unit >= 0xDC00 && unit < 0xE000 && pending_high != 0) {
      append_utf8(text, 0x10000 + ((static_cast<char32_t>(pending_high) - 0xD800) << 10) + (unit - 0xDC00));
      pending_high = 0;
    } else {
      append_utf8(text, unit);
    }
    label().set_text(std::move(text));
    if (engine().settings().get_int(keys::Music) == 0 && sound) {
      auto* player = object().get_component<engine::AudioPlayer>();
      if (player == nullptr) engine::throw_missing_reference("the AudioPlayer on the same object");
      player->play_one_shot(sound);
    }
    co_await engine::wait_seconds(letterPause);
  }
}

void AutoTypeText::describe(engine::TypeRegistry& types) {
  types.add<AutoTypeText>("AutoTypeText")
      .field("letterPause", &AutoTypeText::letterPause)
      .field("sound", &AutoTypeText::sound)
      .field("word", &AutoTypeText::word)
      .field("music", &AutoTypeText::music);
}

}  // namespace game
