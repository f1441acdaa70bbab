/*
 * Keeps two frames' keys, as words and draw commands, and swaps them in begin() so that neither
 * gives up its storage. The add() calls must come in the same order each frame, since words are
 * compared by position.
 */
#include "engine/render/frame_key.h"

#include <algorithm>
#include <cstring>

namespace engine {

void FrameKey::begin() {
  // Drops commands left over from a longer earlier frame, so that after the swap
  // last_commands_.size() is the last frame's true count.
  now_commands_.resize(commands_);
  std::swap(now_, last_);
  std::swap(now_commands_, last_commands_);
  now_.clear();
  commands_ = 0;
  have_last_ = started_;
  started_ = true;
}

bool FrameKey::same_as_last() const {
  // The counts are compared first because now_commands_ may hold stale entries past commands_.
  return have_last_ && now_ == last_ && commands_ == last_commands_.size() &&
         std::equal(last_commands_.begin(), last_commands_.end(), now_commands_.begin());
}

bool FrameKey::same_as_last(std::size_t from, std::size_t to) const {
  return have_last_ && to <= now_.size() && to <= last_.size() &&
         std::equal(now_.begin() + static_cast<std::ptrdiff_t>(from), now_.begin() + static_cast<std::ptrdiff_t>(to),
                    last_.begin() + static_cast<std::ptrdiff_t>(from));
}

void FrameKey::forget() {
  started_ = false;
  have_last_ = false;
}

void FrameKey::add(const ScreenRect& r) {
  add(r.x);
  add(r.y);
  add(r.w);
  add(r.h);
}

void FrameKey::add(std::string_view s) {
  // The length goes first so that "ab", "c" and "a", "bc" differ; five bytes then fill two words,
  // padded with zeros.
  add(static_cast<std::uint32_t>(s.size()));
  const std::size_t at = now_.size();
  now_.resize(at + (s.size() + 3) / 4, 0);
  if (!s.empty()) std::memcpy(now_.data() + at, s.data(), s.size());
}

void FrameKey::add(const void* p) {
  const auto v = reinterpret_cast<std::uintptr_t>(p);
  add(static_cast<std::uint32_t>(v));
  // Widened first, since shifting a 32-bit value by 32 is undefined.
  add(static_cast<std::uint32_t>(static_cast<std::uint64_t>(v) >> 32));
}

void FrameKey::add(const std::vector<DrawCommand>& commands) {
  add(static_cast<std::uint32_t>(commands.size()));
  for (const DrawCommand& c : commands) {
    // Assigned over the kept ones: their strings' storage is used again.
    if (commands_ < now_commands_.size())
      now_commands_[commands_] = c;
    else
      now_commands_.push_back(c);
    ++commands_;
  }
}

}  // namespace engine
