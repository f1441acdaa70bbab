#pragma once
// Holds a window's frames to a shortest length: the display's refresh with
// vsync (some displays, Xvfb among them, do not make presenting wait), the
// frame cap without it. Frames keep to a schedule of due times, so 1/60 s
// frames make 60.0 a second, not the 62.5 of whole-millisecond sleeps nor
// less for sleeps that overrun.

#include <chrono>

namespace engine {

class FramePacer {
 public:
  // The first frame's schedule starts now.
  FramePacer();

  // Waits for the next frame's due time: one shortest frame after the last
  // one's. A frame a little late keeps the schedule (the next ones are that
  // much shorter, so the rate holds); a stall starts a new schedule now, so
  // no burst of short frames follows it.
  void wait(double shortest_frame_seconds);

 private:
  using Clock = std::chrono::steady_clock;
  Clock::time_point due_;
};

}  // namespace engine
