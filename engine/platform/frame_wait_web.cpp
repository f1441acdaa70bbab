#include <emscripten.h>

#include "engine/platform/frame_wait.h"

// A frame already due still hands the page to the browser, as a message to
// itself: a fresh task at once. A timer would do too, but the browser holds a
// timer set from a timer's callback (the game's loop resumes from its last
// wait) to at least 4 ms, which a frame that is late anyway can least afford.
// The body is JavaScript.
// clang-format off
EM_JS(void, busline_yield_to_browser, (), {
  Asyncify.handleSleep((wakeUp) => {
    if (!Module.yieldChannel) {
      Module.yieldChannel = new MessageChannel();
      Module.yieldChannel.port1.onmessage = () => Module.yieldWakeUp();
    }
    Module.yieldWakeUp = wakeUp;
    Module.yieldChannel.port2.postMessage(0);
  });
});
// clang-format on

namespace engine {

// The game's loop blocks; emscripten_sleep unwinds it to the browser and
// resumes it from a timer (asyncify). A hidden tab slows the timer down, so
// the game still sees the tab go to the background (the frame after a slowed
// wait is late and yields at once; the pacer then waits a whole frame again).
void wait_until(std::chrono::steady_clock::time_point due) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
  if (left.count() > 0)
    emscripten_sleep(static_cast<unsigned>(left.count()));
  else
    busline_yield_to_browser();
}

}  // namespace engine
