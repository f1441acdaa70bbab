#pragma once
// Tells the platform's text entry (engine/platform/text_entry.h) which text
// input has focus and where it is, and brings what the player does there
// back into that input: the text as typed, Enter as Return (ending the
// edit), leaving the entry as a press elsewhere. The game sees only its
// TextInput, whatever the platform.

#include "engine/core/engine_api.h"

namespace engine {

class TextInput;

class TextEntryLink : public EngineModule {
 public:
  static TextEntryLink& of(Engine& engine);

  void begin_frame(Engine& engine) override;

 private:
  const TextInput* open_ = nullptr;  // compared, never used: the input the entry was opened for
};

}  // namespace engine
