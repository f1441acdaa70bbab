#pragma once
// What a frame shows, written down as words so that the next frame can be
// compared with it at the cost of a copy: the output size, each camera's
// view, where every shape stands and how it looks, the UI's and the
// overlay's commands. A window whose frame equals the one before draws and
// presents nothing: the screen keeps the last frame.
//
// Anything the renderer draws must be written into the key, or a change in
// it alone would not show.

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/screen.h"

namespace engine {

class FrameKey {
 public:
  // Starts this frame's key; the last one is kept for same_as_last().
  void begin();
  // True when this frame's key equals the last frame's.
  bool same_as_last() const;
  // The next frame is drawn whatever it shows (a resized or exposed window).
  void forget();
  // Words written so far this frame, and whether words [from, to) equal the
  // last frame's words there.
  std::size_t size() const { return now_.size(); }
  bool same_as_last(std::size_t from, std::size_t to) const;

  void add(std::uint32_t word) { now_.push_back(word); }
  void add(int v) { add(static_cast<std::uint32_t>(v)); }
  void add(bool v) { add(static_cast<std::uint32_t>(v)); }
  void add(float v) { add(bits(v)); }
  void add(Vec2 v) {
    add(v.x);
    add(v.y);
  }
  void add(Color c) { add(bits(c)); }
  void add(const ScreenRect& r);
  void add(std::string_view s);
  void add(const void* p);
  // Commands are kept whole and compared with their own ==, so a field
  // added to them counts without a change here.
  void add(const std::vector<DrawCommand>& commands);

 private:
  // A value's four bytes as a word (the browser's library has no std::bit_cast).
  template <class T>
  static std::uint32_t bits(T v) {
    static_assert(sizeof(T) == sizeof(std::uint32_t));
    std::uint32_t w;
    std::memcpy(&w, &v, sizeof w);
    return w;
  }

  std::vector<std::uint32_t> now_, last_;
  std::vector<DrawCommand> now_commands_, last_commands_;
  std::size_t commands_ = 0;  // this frame's commands so far
  bool started_ = false;      // a key is being written since the last forget()
  bool have_last_ = false;
};

}  // namespace engine
