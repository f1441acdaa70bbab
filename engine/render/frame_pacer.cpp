#include "engine/render/frame_pacer.h"

#include <thread>

namespace engine {

namespace {
// A frame this many frames late or less keeps the schedule: the few after it
// run back to back until it is met again.
constexpr int kCatchUpFrames = 3;
}  // namespace

FramePacer::FramePacer() : due_(Clock::now()) {}

void FramePacer::wait(double shortest_frame_seconds) {
  const auto shortest =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(shortest_frame_seconds));
  due_ += shortest;
  const Clock::time_point now = Clock::now();
  if (now >= due_) {
    if (now - due_ > kCatchUpFrames * shortest) due_ = now;
    return;
  }
  // A sleep that overruns a little is made up by the next frame's due time.
  std::this_thread::sleep_until(due_);
}

}  // namespace engine
