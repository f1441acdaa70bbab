#pragma once
// The level selection screen owns the current level index: process-wide, 0 at
// start, never stored. A level button sets it; the gameplay scene's Next
// raises it.

#include <cstdint>

namespace game {

class LevelSelection {
 public:
  static inline std::int32_t levelno = 0;
};

}  // namespace game
