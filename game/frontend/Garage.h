#pragma once
// The garage owns the selected vehicle index: process-wide, 0 at start, never
// stored; reset to 0 each time the garage opens, stepped by its arrows.

#include <cstdint>

namespace game {

class Garage {
 public:
  static inline std::int32_t _index = 0;
};

}  // namespace game
