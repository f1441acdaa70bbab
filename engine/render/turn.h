#pragma once
// An angle's cosine and sine worked out once and applied to many points, with
// the arithmetic of engine::rotated: a point turned either way lands on the
// same float, so frames placed through it keep every pixel.

#include "engine/core/math.h"

namespace engine {

struct Turn {
  float cos = 1.0f;
  float sin = 0.0f;

  static Turn by_degrees(float angle) { return {std::cos(radians(angle)), std::sin(radians(angle))}; }
  Vec2 operator()(Vec2 v) const { return {v.x * cos - v.y * sin, v.x * sin + v.y * cos}; }
};

}  // namespace engine
