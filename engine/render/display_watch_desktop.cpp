#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include "engine/render/display_watch.h"

namespace engine {

namespace {

// X errors arrive on the thread that calls the X library: the main thread.
Display* g_display = nullptr;
DisplayLoss g_loss = DisplayLoss::Intact;
int (*g_previous)(Display*, XErrorEvent*) = nullptr;

int on_error(Display* display, XErrorEvent* error) {
  if (display != g_display) return g_previous != nullptr ? g_previous(display, error) : 0;
  // Requests on a window that is gone: someone destroyed it.
  if ((error->error_code == BadWindow || error->error_code == BadDrawable) && g_loss == DisplayLoss::Intact)
    g_loss = DisplayLoss::WindowDestroyed;
  return 0;
}

// Returning instead of exiting: the X library then treats the connection as
// broken and its calls do nothing, until the loop has ended.
void on_connection_lost(Display*, void*) { g_loss = DisplayLoss::DisplayGone; }
int on_io_error(Display*) {
  g_loss = DisplayLoss::DisplayGone;
  return 0;
}

}  // namespace

void watch_display(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  g_display = info.info.x11.display;
  g_loss = DisplayLoss::Intact;
  g_previous = XSetErrorHandler(on_error);
  XSetIOErrorHandler(on_io_error);
  XSetIOErrorExitHandler(g_display, on_connection_lost, nullptr);
}

DisplayLoss display_loss() { return g_loss; }

}  // namespace engine
