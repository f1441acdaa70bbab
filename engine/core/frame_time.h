#pragma once
// The clock of the frame loop, as every component reads it.

namespace engine {

struct Time {
  double scale = 1.0;          // game-time multiplier; 0 stops everything scaled
  double time = 0.0;           // scaled seconds since start
  double unscaled_time = 0.0;  // real (or headless) seconds since start
  double delta = 0.0;          // scaled length of this frame
  double unscaled_delta = 0.0;
  long long frame = 0;
};

}  // namespace engine
