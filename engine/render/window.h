#pragma once
// The game window on the desktop: resizable, 1280x720 at start or the largest
// 16:9 size that fits the screen's usable area, fullscreen when the player
// left it so (F11 and Alt+Enter switch), drawn at the display's pixel density
// on high-density screens. Its events
// reach the engine: keys and pointer to the input module, closing quits,
// minimising sends the app to the background and restoring brings it back.
// The keep-screen-awake switch maps to the desktop's screensaver.

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/run_error.h"

namespace engine {

class Engine;

// No display to open a window on (no X or Wayland session).
class DisplayError : public RunError {
 public:
  explicit DisplayError(const std::string& message) : RunError(message, kExitNoDisplay) {}
};

class Window {
 public:
  // Throws DisplayError when no window can be opened.
  Window(const std::string& title, int width, int height);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Hooks the engine's device services (keep-screen-awake) to the desktop and
  // shows the window, fullscreen when the settings store kept that choice
  // (in the browser the canvas is shown already).
  void attach(Engine& engine);
  // Hands the window's pending events to the engine.
  void poll_events(Engine& engine);
  // Real seconds since the previous call (the first call: since opening).
  double elapsed_seconds();
  // False while the window is hidden or minimised.
  bool showing() const;
  // The display's refresh rate in frames a second (60 when it does not say).
  int refresh_rate() const;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
