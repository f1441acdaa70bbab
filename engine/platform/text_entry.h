#pragma once
// The system's own text entry over a text input that has focus: in the
// browser a page element (web/page.js) that a phone's keyboard opens for; on
// the desktop nothing (SDL's text events type into the input). The desktop's
// side is in text_entry_desktop.cpp, the browser's in text_entry_web.cpp.

#include <optional>
#include <string>

#include "engine/render/screen.h"

namespace engine::text_entry {

struct Field {
  ScreenRect rect;  // window pixels
  Vec2 screen;      // the window's size in those pixels
  std::string text;
  int max_length = 0;      // characters; 0 no limit
  float font_pixels = 28;  // window pixels
};

// What the player did in the entry since the last look.
struct Edits {
  std::optional<std::string> text;  // the whole text now, when it changed
  bool submitted = false;           // Enter
  bool left = false;                // the entry lost its focus
};

void open(const Field& field);
void close();
Edits take_edits();

}  // namespace engine::text_entry
