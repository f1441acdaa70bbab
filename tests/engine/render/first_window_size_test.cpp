/*
 * Runs first_window_size over a table of screens and window frames and checks the exact size, the
 * 16:9 shape and the fit.
 */
#include "engine/render/first_window_size.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

struct Case {
  const char* what;
  PixelSize usable;
  WindowFrame frame;
  PixelSize expected;
};

TEST(FirstWindowSize, FitsTheUsableAreaWithItsFrameAndKeeps16By9) {
  const PixelSize wanted{1280, 720};
  // Sizes go in whole steps of 16x9. On the laptop 728 - 30 - 2 = 696 rows are left, which hold 77
  // steps of 9, giving 693 rows and 77 * 16 = 1232 columns.
  const Case cases[] = {
      {"a large screen: the wanted size", {1920, 1050}, {1, 1, 30, 1}, {1280, 720}},
      {"exactly the wanted size, no frame known", {1280, 720}, {}, {1280, 720}},
      {"a 1280x720 screen with a title bar", {1280, 720}, {0, 0, 30, 0}, {1216, 684}},
      {"a 1366x768 laptop less a 40 px panel", {1366, 728}, {2, 2, 30, 2}, {1232, 693}},
      {"a narrow portrait screen", {800, 1280}, {4, 4, 24, 4}, {784, 441}},
      {"tinier than the window's minimum", {300, 150}, {}, kSmallestWindow},
      {"no usable area reported", {0, 0}, {}, kSmallestWindow},
  };
  for (const Case& c : cases) {
    const PixelSize got = first_window_size(wanted, c.usable, c.frame);
    EXPECT_EQ(got, c.expected) << c.what << ": got " << got.w << "x" << got.h;
    EXPECT_EQ(got.w * 9, got.h * 16) << c.what;
    // Below this width the smallest window is returned even if it does not fit, so the fit is
    // checked on wider areas only.
    if (c.usable.w >= kSmallestWindow.w + 8) {
      EXPECT_LE(got.w + c.frame.left + c.frame.right, c.usable.w) << c.what;
      EXPECT_LE(got.h + c.frame.top + c.frame.bottom, c.usable.h) << c.what;
    }
  }
}

}  // namespace
}  // namespace engine
