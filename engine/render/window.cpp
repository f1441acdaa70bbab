#include "engine/render/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

#include "engine/core/engine_api.h"
#include "engine/input/gamepad.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/render/display_watch.h"
#include "engine/render/native_window.h"
#include "engine/ui/ui_element.h"

namespace engine {

namespace {

// A minimised window; in the browser, a hidden tab.
bool sends_to_background(Uint8 event) { return event == SDL_WINDOWEVENT_MINIMIZED || event == SDL_WINDOWEVENT_HIDDEN; }
bool brings_to_foreground(Uint8 event) { return event == SDL_WINDOWEVENT_RESTORED || event == SDL_WINDOWEVENT_SHOWN; }

}  // namespace

struct Window::Impl {
  SDL_Window* window = nullptr;
  Uint64 last_counter = 0;
  bool minimised_us = false;  // this window sent the app to the background
  Gamepads gamepads;
};

Window::Window(const std::string& title, int width, int height) : impl_(std::make_unique<Impl>()) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    throw DisplayError(std::string("no display to open the game window on (") + SDL_GetError() +
                       "); run with --headless to play without a window");
  // SDL falls back to its off-screen driver when there is no desktop; that is
  // no window anyone sees, unless SDL_VIDEODRIVER asked for it.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver == "offscreen" || driver == "dummy") && (asked == nullptr || driver != asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw DisplayError(
        "no display to open the game window on (no X11 or Wayland session: DISPLAY or WAYLAND_DISPLAY is not set); "
        "run with --headless to play without a window");
  }
  impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (impl_->window == nullptr) {
    const std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw DisplayError("cannot open the game window (" + why + "); run with --headless to play without a window");
  }
  SDL_SetWindowMinimumSize(impl_->window, 320, 180);
  watch_display(impl_->window);
  // SDL keeps the screensaver off by default; the game asks for that itself.
  SDL_EnableScreenSaver();
  SDL_StartTextInput();
  set_ui_screen_size({static_cast<float>(width), static_cast<float>(height)});
  impl_->last_counter = SDL_GetPerformanceCounter();
}

Window::~Window() {
  // A window or display that went away takes no more requests: SDL would
  // make them with the X library's own error handler back, which ends the
  // process.
  if (display_loss() != DisplayLoss::Intact) return;
  SDL_StopTextInput();
  SDL_DestroyWindow(impl_->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

void Window::attach(Engine& engine) {
  engine.device().set_keep_awake_handler([](bool keep) {
    if (keep)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  });
  if (engine.device().keep_screen_awake()) SDL_DisableScreenSaver();
}

void Window::poll_events(Engine& engine) {
  Input& input = Input::of(engine);
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_QUIT:
        engine.quit();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          set_ui_screen_size({static_cast<float>(e.window.data1), static_cast<float>(e.window.data2)});
        } else if (sends_to_background(e.window.event) && !engine.in_background()) {
          impl_->minimised_us = true;
          engine.set_in_background(true);
        } else if (brings_to_foreground(e.window.event) && impl_->minimised_us) {
          impl_->minimised_us = false;
          engine.set_in_background(false);
        }
        break;
      case SDL_KEYDOWN:
        if (e.key.repeat == 0) {
          input.set_key(SDL_GetKeyName(e.key.keysym.sym), true);
        } else if (e.key.keysym.sym == SDLK_BACKSPACE) {
          input.erase_last_character();  // held down, it goes on erasing
        }
        break;
      case SDL_KEYUP:
        input.set_key(SDL_GetKeyName(e.key.keysym.sym), false);
        break;
      case SDL_TEXTINPUT:
        input.type_text(e.text.text);
        break;
      // Mouse events that SDL makes up from touches come as finger events too.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          input.pointer_pressed({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          input.pointer_released({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          input.pointer_moved({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERUP:
      case SDL_FINGERMOTION: {
        const Vec2 size = ui_screen_size();
        const Vec2 p{e.tfinger.x * size.x, e.tfinger.y * size.y};
        const long long id = static_cast<long long>(e.tfinger.fingerId) + 1;  // 0 is the mouse
        if (e.type == SDL_FINGERDOWN) input.pointer_pressed(p, id);
        if (e.type == SDL_FINGERUP) input.pointer_released(p, id);
        if (e.type == SDL_FINGERMOTION) input.pointer_moved(p, id);
        break;
      }
      default:
        impl_->gamepads.handle(e, input);
        break;
    }
  }
}

double Window::elapsed_seconds() {
  const Uint64 now = SDL_GetPerformanceCounter();
  const double seconds =
      static_cast<double>(now - impl_->last_counter) / static_cast<double>(SDL_GetPerformanceFrequency());
  impl_->last_counter = now;
  // A long stall (a dragged window, a debugger) is not one huge game step.
  return std::clamp(seconds, 0.0, 0.25);
}

bool Window::showing() const {
  return (SDL_GetWindowFlags(impl_->window) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) == 0;
}

int Window::refresh_rate() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(impl_->window);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) return mode.refresh_rate;
  return 60;
}

}  // namespace engine

namespace engine {
SDL_Window* native_window(Window& window) { return window.impl().window; }
}  // namespace engine
