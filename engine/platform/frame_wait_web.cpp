#include <emscripten.h>

#include "engine/platform/frame_wait.h"

namespace engine {

// The game's loop blocks; emscripten_sleep unwinds it to the browser and
// resumes it from a timer (asyncify), even when the frame is already due.
// A hidden tab slows the timer down, so the game still sees the tab go to
// the background.
void wait_until(std::chrono::steady_clock::time_point due) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
  emscripten_sleep(left.count() > 0 ? static_cast<unsigned>(left.count()) : 0);
}

}  // namespace engine
