/*
 * Lets the mixer close an idle sound device; the next sound reopens it.
 */
#include "engine/audio/sound_device.h"

namespace engine {

bool closes_idle_sound_device() { return true; }

}  // namespace engine
