#include "engine/render/frame_pacer.h"

#include "engine/platform/frame_wait.h"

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
    wait_until(now);  // at once on the desktop; the browser still gets its turn
    if (now - due_ > kCatchUpFrames * shortest) due_ = Clock::now();
    return;
  }
  // A sleep that overruns a little is made up by the next frame's due time.
  wait_until(due_);
}

}  // namespace engine
