#pragma once
// The pause between two frames in a window. On the desktop it sleeps until
// the frame is due; in the browser it also hands the page back to the
// browser, which shows the canvas and delivers input only then.

#include <chrono>

namespace engine {

// A time already past returns at once on the desktop.
void wait_until(std::chrono::steady_clock::time_point due);

}  // namespace engine
