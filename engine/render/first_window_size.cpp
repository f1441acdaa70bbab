#include "engine/render/first_window_size.h"

#include <algorithm>

namespace engine {

PixelSize first_window_size(PixelSize wanted, PixelSize usable, WindowFrame frame) {
  // Whole steps of 16x9 keep the shape exact.
  const int room_w = usable.w - frame.left - frame.right;
  const int room_h = usable.h - frame.top - frame.bottom;
  const int steps = std::min({wanted.w / 16, wanted.h / 9, room_w / 16, room_h / 9});
  const int smallest = kSmallestWindow.w / 16;
  // An unknown (zero) or tiny usable area still gets a window that can be used.
  const int chosen = std::max(steps, smallest);
  return {chosen * 16, chosen * 9};
}

}  // namespace engine
