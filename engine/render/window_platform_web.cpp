/*
 * Always answers no, so the window opens shown and fullscreen keys are ignored.
 */
#include "engine/render/window_platform.h"

namespace engine {

bool window_on_a_desktop() { return false; }

}  // namespace engine
