#include <dlfcn.h>

#include "engine/audio/sound_library_messages.h"

namespace engine {

namespace {
void ignore_message(const char*, int, const char*, int, const char*, ...) {}
}  // namespace

void quiet_sound_library_messages() {
  // SDL loads ALSA at run time, so the handler is set through the same library
  // it will use; without ALSA there is nothing to quiet.
  void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
  if (alsa == nullptr) alsa = dlopen("libasound.so.2", RTLD_NOW);
  if (alsa == nullptr) return;
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  using SetHandler = int (*)(Handler);
  if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(ignore_message);
  // The library stays loaded: SDL uses it and the handler must outlive it.
}

}  // namespace engine
