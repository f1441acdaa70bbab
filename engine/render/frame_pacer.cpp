#include "engine/render/frame_pacer.h"

#include <thread>

namespace engine {

namespace {
// The system's sleep can overrun by a fraction of a millisecond: the last
// stretch is waited out on the clock instead.
constexpr auto kSpin = std::chrono::microseconds(1000);
}  // namespace

FramePacer::FramePacer() : due_(Clock::now()) {}

void FramePacer::wait(double shortest_frame_seconds) {
  const auto shortest =
      std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(shortest_frame_seconds));
  due_ += shortest;
  const Clock::time_point now = Clock::now();
  if (now >= due_) {
    if (now - due_ > shortest) due_ = now;
    return;
  }
  if (due_ - now > kSpin) std::this_thread::sleep_until(due_ - kSpin);
  while (Clock::now() < due_) std::this_thread::yield();
}

}  // namespace engine
