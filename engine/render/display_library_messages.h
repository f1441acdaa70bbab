#pragma once
// The display library's own complaints to the terminal (Wayland's
// "XDG_RUNTIME_DIR is invalid or not set in the environment" when SDL looks
// for a Wayland session where there is none, before it takes X11 or the game
// says there is no display) go to the diagnostics sink at its debug level
// while this lives: the game says what matters in its own words.

namespace engine {

class Diagnostics;

class DisplayLibraryMessages {
 public:
  explicit DisplayLibraryMessages(Diagnostics& diagnostics);
  ~DisplayLibraryMessages();
  DisplayLibraryMessages(const DisplayLibraryMessages&) = delete;
  DisplayLibraryMessages& operator=(const DisplayLibraryMessages&) = delete;
};

}  // namespace engine
