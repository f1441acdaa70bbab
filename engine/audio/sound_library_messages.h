#pragma once

namespace engine {

// Keeps the system sound library's own complaints (a machine without a sound
// card prints a dozen lines of them) out of the terminal: the game says once,
// in its own words, that it runs silent.
void quiet_sound_library_messages();

}  // namespace engine
