/*
 * Does nothing here, so the mixer can call it before opening a device.
 */
#include "engine/audio/sound_library_messages.h"

namespace engine {

void quiet_sound_library_messages() {}

}  // namespace engine
