#pragma once

namespace engine {

// Whether a sound device with nothing to play is closed until the next sound
// (the desktop), or kept open (the browser, whose sound may only start in
// answer to a press: reopened later it could stay mute).
bool closes_idle_sound_device();

}  // namespace engine
