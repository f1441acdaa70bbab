#pragma once

namespace engine {

// Two moments this close are the same moment. Every comparison of times uses
// it: 360 frames of 1/60 s must make 6 s, and a delay set in a scene as a
// 32-bit float (0.2 is 0.2000000030) must end in the frame its decimal value
// says.
inline constexpr double kTimeTolerance = 1e-6;

}  // namespace engine
