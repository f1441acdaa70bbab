/*
 * Blocks the calling thread until the steady clock reaches the due time.
 */
#include <thread>

#include "engine/platform/frame_wait.h"

namespace engine {

void wait_until(std::chrono::steady_clock::time_point due) { std::this_thread::sleep_until(due); }

}  // namespace engine
