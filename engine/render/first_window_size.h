#pragma once
// The size the game window opens at: the wanted size (the 1280x720 reference)
// when it fits, else the largest 16:9 size that fits the screen's usable area
// (without panels and docks) once the window's frame (title bar, borders) is
// around it, and never below the window's minimum.

namespace engine {

struct PixelSize {
  int w = 0, h = 0;
  friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// The frame the window manager puts around a window, in pixels; zero where
// it is not known (before the window is shown, or no window manager).
struct WindowFrame {
  int left = 0, right = 0, top = 0, bottom = 0;
};

inline constexpr PixelSize kSmallestWindow{320, 180};

PixelSize first_window_size(PixelSize wanted, PixelSize usable, WindowFrame frame);

}  // namespace engine
