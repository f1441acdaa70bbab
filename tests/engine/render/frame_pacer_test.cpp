// Frame pacing: never more frames than the rate allows (whole-millisecond
// waits would show as too many), and no burst after a stall.

#include "engine/render/frame_pacer.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

TEST(FramePacer, SixtyFramesOfTheCapTakeAtLeastTheirTime) {
  // 1/240 s is 4.17 ms: waits cut to 4 ms would make these 60 frames 0.24 s.
  const auto start = Clock::now();
  engine::FramePacer pacer;
  for (int i = 0; i < 60; ++i) pacer.wait(1.0 / 240.0);
  EXPECT_GE(seconds_since(start), 0.25);
}

TEST(FramePacer, AStallIsNotMadeUpByABurstOfShortFrames) {
  engine::FramePacer pacer;
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  pacer.wait(0.01);  // returns at once: the frame took five times its length
  const auto start = Clock::now();
  pacer.wait(0.01);
  pacer.wait(0.01);
  EXPECT_GE(seconds_since(start), 0.02);
}

}  // namespace
