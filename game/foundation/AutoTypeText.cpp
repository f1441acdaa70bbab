/*
 * Moves the label's text into word, empties the label and lets a sequence put the characters back,
 * letterPause seconds apart. The label is looked up on the same object at each use, and a missing
 * one raises the missing-reference error.
 */
#include "game/foundation/AutoTypeText.h"

#include "engine/core/engine_api.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/core/utf8.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/label.h"
#include "game/foundation/SavedKeys.h"

namespace game {

engine::Label& AutoTypeText::label() const {
  auto* found = object().get_component<engine::Label>();
  if (found == nullptr) engine::throw_missing_reference("the Label on the same object");
  return *found;
}

void AutoTypeText::on_enable() {
  // The text must be saved before the label is cleared, because TypeText works from word alone.
  word = label().text();
  label().set_text("");
  start_sequence(TypeText());
}

void AutoTypeText::on_disable() { label().set_text(""); }

engine::Sequence AutoTypeText::TypeText() {
  if (!music) co_return;
  for (const char32_t character : engine::utf8::to_code_points(word)) {
    // Text goes in 16-bit units, one a step: a character outside the basic
    // plane takes two steps and shows with its second.
    const int steps = character >= 0x10000 ? 2 : 1;
    // "A" takes one step. U+1F600 takes two: the first leaves the text unchanged but still waits,
    // so at 0.2 s a step it costs 0.4 s.
    for (int step = 1; step <= steps; ++step) {
      // Each step appends to what the label shows at that moment, not to a private copy.
      std::string text = label().text();
      if (step == steps) engine::utf8::append(text, character);
      label().set_text(std::move(text));
      if (engine().settings().get_int(keys::Music) == 0 && sound) {
        auto* player = object().get_component<engine::AudioPlayer>();
        // The audio player is required only when a sound is about to play.
        if (player == nullptr) engine::throw_missing_reference("the AudioPlayer on the same object");
        player->play_one_shot(sound);
      }
      co_await engine::wait_seconds(letterPause);
    }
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
