/*
 * Keeps the sound device open through silence once a sound has opened it.
 */
#include "engine/audio/sound_device.h"

namespace engine {

bool closes_idle_sound_device() { return false; }

}  // namespace engine
