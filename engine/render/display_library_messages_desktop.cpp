#include <dlfcn.h>

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/core/diagnostics.h"
#include "engine/render/display_library_messages.h"

namespace engine {

namespace {

std::atomic<Diagnostics*> sink{nullptr};

void to_sink(const char* format, va_list args) {
  Diagnostics* diagnostics = sink.load();
  if (diagnostics == nullptr) {
    std::vfprintf(stderr, format, args);  // as the library itself would
    return;
  }
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  std::string message = text;
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  diagnostics->debug("the display library (Wayland) said: " + message);
}

using LogHandler = void (*)(const char*, va_list);
using SetLogHandler = void (*)(LogHandler);

}  // namespace

DisplayLibraryMessages::DisplayLibraryMessages(Diagnostics& diagnostics) {
  sink = &diagnostics;
  // SDL loads the Wayland client library at run time; the handler is set
  // through the same library. Without it there is nothing to route.
  void* wayland = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_NOLOAD);
  if (wayland == nullptr) wayland = dlopen("libwayland-client.so.0", RTLD_NOW);
  if (wayland == nullptr) return;
  if (auto set = reinterpret_cast<SetLogHandler>(dlsym(wayland, "wl_log_set_handler_client"))) set(to_sink);
  // The library stays loaded: SDL uses it and the handler must outlive it.
}

DisplayLibraryMessages::~DisplayLibraryMessages() { sink = nullptr; }

}  // namespace engine
