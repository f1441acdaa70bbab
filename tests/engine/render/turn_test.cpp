// A turn worked out once places points on the very floats engine::rotated gives.

#include "engine/render/turn.h"

#include <gtest/gtest.h>

namespace {

TEST(Turn, TurnsPointsOnTheSameFloatsAsRotated) {
  const float angles[] = {0.0f, -0.0f, 90.0f, -90.0f, 180.0f, 33.3f, -147.25f, 359.9f, 721.0f, 1e-6f};
  const engine::Vec2 points[] = {{1, 0}, {0, -1}, {3.75f, -12.5f}, {-0.001f, 4096.5f}, {0, 0}};
  for (float a : angles) {
    const engine::Turn turn = engine::Turn::by_degrees(a);
    for (engine::Vec2 p : points) {
      SCOPED_TRACE(testing::Message() << a << " degrees, (" << p.x << ", " << p.y << ")");
      const engine::Vec2 want = engine::rotated(p, a);
      EXPECT_EQ(turn(p).x, want.x);
      EXPECT_EQ(turn(p).y, want.y);
    }
  }
}

}  // namespace
