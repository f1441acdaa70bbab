/*
 * Checks a table of screens to see that window_to_pixels scales a pointer position by the ratio of
 * pixels to window units.
 */
#include "engine/render/screen.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct Case {
  const char* what;
  // With 1280 units across 2560 pixels, x = 640 becomes 640 * 2560 / 1280 = 1280.
  Vec2 window_units, pixels, point, expected;
};

TEST(WindowToPixels, MapsThePointerIntoThePixelsTheLayoutIsIn) {
  // A zero window size gives no ratio, so the point must come back unchanged.
  const Case cases[] = {
      {"an ordinary screen", {1280, 720}, {1280, 720}, {640, 360}, {640, 360}},
      {"a 2x high-density screen", {1280, 720}, {2560, 1440}, {640, 360}, {1280, 720}},
      {"a 1.5x density, the far corner", {1280, 720}, {1920, 1080}, {1280, 720}, {1920, 1080}},
      {"no size known yet", {0, 0}, {2560, 1440}, {10, 20}, {10, 20}},
  };
  for (const Case& c : cases) {
    const Vec2 got = window_to_pixels(c.point, c.window_units, c.pixels);
    EXPECT_FLOAT_EQ(got.x, c.expected.x) << c.what;
    EXPECT_FLOAT_EQ(got.y, c.expected.y) << c.what;
  }
}

}  // namespace
}  // namespace engine
