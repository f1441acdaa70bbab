#include "engine/render/window.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <set>

#include "engine/core/diagnostics.h"
#include "engine/core/engine_api.h"
#include "engine/input/gamepad.h"
#include "engine/input/input.h"
#include "engine/platform/device.h"
#include "engine/render/display_watch.h"
#include "engine/render/first_window_size.h"
#include "engine/render/fullscreen_choice.h"
#include "engine/render/native_window.h"
#include "engine/render/screen.h"
#include "engine/render/window_platform.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/ui_element.h"

namespace engine {

namespace {

// A minimised window; in the browser, a hidden tab.
bool sends_to_background(Uint8 event) { return event == SDL_WINDOWEVENT_MINIMIZED || event == SDL_WINDOWEVENT_HIDDEN; }
bool brings_to_foreground(Uint8 event) { return event == SDL_WINDOWEVENT_RESTORED || event == SDL_WINDOWEVENT_SHOWN; }

// How long after showing the window its frame may take to be known.
constexpr Uint64 kFrameWaitMs = 2000;

// F11, or Alt with either Enter key.
bool is_fullscreen_key(const SDL_Keysym& key) {
  if (!window_on_a_desktop()) return false;
  if (key.sym == SDLK_F11) return true;
  return (key.sym == SDLK_RETURN || key.sym == SDLK_KP_ENTER) && (key.mod & KMOD_ALT) != 0;
}

// The screen's area less panels and docks, of the display the window opens on.
// SDL's dummy and off-screen displays are no screen: their 1024x768 is made
// up, and there is nothing to fit.
SDL_Rect usable_area(int display) {
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  SDL_Rect area{};
  if (driver == "dummy" || driver == "offscreen" || SDL_GetDisplayUsableBounds(display, &area) != 0) return {};
  return area;
}

// What the window manager puts around the window; zeros until it says.
WindowFrame frame_of(SDL_Window* window) {
  WindowFrame frame;
  if (SDL_GetWindowBordersSize(window, &frame.top, &frame.left, &frame.bottom, &frame.right) != 0) return {};
  return frame;
}

// The window's size in the pixels it is drawn in: on a high-density display
// more than its size in the desktop's units (those of its events).
Vec2 pixel_size(SDL_Window* window) {
  int w = 0, h = 0;
  if (SDL_Renderer* renderer = SDL_GetRenderer(window);
      renderer == nullptr || SDL_GetRendererOutputSize(renderer, &w, &h) != 0)
    SDL_GetWindowSizeInPixels(window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 window_units(SDL_Window* window) {
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

}  // namespace

struct Window::Impl {
  SDL_Window* window = nullptr;
  Uint64 last_counter = 0;
  bool minimised_us = false;  // this window sent the app to the background
  Gamepads gamepads;
  PixelSize wanted;
  // Keys that switched fullscreen: their releases are not the game's either.
  std::set<SDL_Keycode> held_fullscreen_keys;

  // The pointer in the pixels the UI is laid out in.
  Vec2 pointer(int x, int y) const {
    return window_to_pixels({static_cast<float>(x), static_cast<float>(y)}, window_units(window), pixel_size(window));
  }
  // Until then the window is fitted to the usable area once the window
  // manager says how large its frame is (it says so after the window shows).
  Uint64 fit_until_ms = 0;
  void switch_fullscreen(Engine& engine);
  void fit_to_usable_area();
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
  // On a desktop it opens hidden: attach() shows it, fullscreen when the
  // player left it so.
  impl_->wanted = {width, height};
  const SDL_Rect area = usable_area(0);
  const bool desktop = window_on_a_desktop();
  const PixelSize size = desktop && area.w > 0 ? first_window_size(impl_->wanted, {area.w, area.h}, {}) : impl_->wanted;
  // High density everywhere: in the browser the canvas's CSS size times
  // devicePixelRatio, so texts are sharp on a phone.
  const Uint32 flags = (desktop ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN) | SDL_WINDOW_ALLOW_HIGHDPI;
  impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                                   SDL_WINDOW_RESIZABLE | flags);
  if (impl_->window == nullptr) {
    const std::string why = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    throw DisplayError("cannot open the game window (" + why + "); run with --headless to play without a window");
  }
  SDL_SetWindowMinimumSize(impl_->window, kSmallestWindow.w, kSmallestWindow.h);
  watch_display(impl_->window);
  // SDL keeps the screensaver off by default; the game asks for that itself.
  SDL_EnableScreenSaver();
  SDL_StartTextInput();
  set_ui_screen_size(pixel_size(impl_->window));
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
  if (!window_on_a_desktop()) return;
  const bool fullscreen = kept_fullscreen_choice(engine.settings(), engine.diagnostics());
  if (fullscreen && SDL_SetWindowFullscreen(impl_->window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    engine.diagnostics().report(std::string("cannot open the game window fullscreen (") + SDL_GetError() +
                                "); it opens windowed");
  SDL_ShowWindow(impl_->window);
  if (!fullscreen) impl_->fit_until_ms = SDL_GetTicks64() + kFrameWaitMs;
  set_ui_screen_size(pixel_size(impl_->window));
}

// Once shown, the window manager says how tall its title bar is: a window
// that would reach past the usable area with it is made smaller, and centred.
// Without a frame known in time (no window manager) the window stays as it is.
void Window::Impl::fit_to_usable_area() {
  if (fit_until_ms == 0) return;
  const WindowFrame frame = frame_of(window);
  const bool known = frame.left + frame.right + frame.top + frame.bottom > 0;
  if (!known && SDL_GetTicks64() < fit_until_ms) return;
  fit_until_ms = 0;
  const SDL_Rect area = usable_area(std::max(0, SDL_GetWindowDisplayIndex(window)));
  if (!known || area.w == 0 || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0) return;
  const PixelSize size = first_window_size(wanted, {area.w, area.h}, frame);
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  if (size.w >= w && size.h >= h) return;
  SDL_SetWindowSize(window, size.w, size.h);
  const int outer_w = size.w + frame.left + frame.right;
  const int outer_h = size.h + frame.top + frame.bottom;
  SDL_SetWindowPosition(window, area.x + frame.left + std::max(0, (area.w - outer_w) / 2),
                        area.y + frame.top + std::max(0, (area.h - outer_h) / 2));
}

void Window::Impl::switch_fullscreen(Engine& engine) {
  const bool fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0;
  if (SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    engine.diagnostics().report(std::string("cannot switch the game window ") +
                                (fullscreen ? "to fullscreen (" : "back from fullscreen (") + SDL_GetError() + ")");
    return;
  }
  keep_fullscreen_choice(engine.settings(), fullscreen);
  set_ui_screen_size(pixel_size(window));
}

void Window::poll_events(Engine& engine) {
  Input& input = Input::of(engine);
  impl_->fit_to_usable_area();
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_QUIT:
        engine.quit();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          set_ui_screen_size(pixel_size(impl_->window));
        } else if (sends_to_background(e.window.event) && !engine.in_background()) {
          impl_->minimised_us = true;
          engine.set_in_background(true);
        } else if (brings_to_foreground(e.window.event) && impl_->minimised_us) {
          impl_->minimised_us = false;
          engine.set_in_background(false);
        }
        break;
      case SDL_KEYDOWN:
        if (is_fullscreen_key(e.key.keysym)) {
          if (e.key.repeat == 0) impl_->switch_fullscreen(engine);
          impl_->held_fullscreen_keys.insert(e.key.keysym.sym);
        } else if (e.key.repeat == 0) {
          input.set_key(SDL_GetKeyName(e.key.keysym.sym), true);
        } else if (e.key.keysym.sym == SDLK_BACKSPACE) {
          input.erase_last_character();  // held down, it goes on erasing
        }
        break;
      case SDL_KEYUP:
        if (impl_->held_fullscreen_keys.erase(e.key.keysym.sym) == 0)
          input.set_key(SDL_GetKeyName(e.key.keysym.sym), false);
        break;
      case SDL_TEXTINPUT:
        input.type_text(e.text.text);
        break;
      // Mouse events that SDL makes up from touches come as finger events too.
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          input.pointer_pressed(impl_->pointer(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          input.pointer_released(impl_->pointer(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) input.pointer_moved(impl_->pointer(e.motion.x, e.motion.y));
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
