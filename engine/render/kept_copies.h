#pragma once
// Copies of pictures kept as they are drawn scaled, tinted or turned, for the
// world and the screen alike, under one cap of bytes. SDL's software renderer
// would scale, tint or turn a picture again at every draw; a kept copy is one
// copy at its own size.
//
// One rule lets copies go: a copy not drawn for kKeepFrames frames goes, and
// when a new one needs room under the cap the copies drawn longest ago go
// first, never one drawn in this frame. A copy that finds no room is refused:
// its caller draws the picture the slow way (the same pixels), and the first
// refusal says so in one diagnostic line.

#include <SDL.h>

#include <array>
#include <cstddef>
#include <limits>
#include <map>
#include <tuple>

namespace engine {

class Diagnostics;

class KeptCopies {
 public:
  static constexpr std::size_t kCapBytes = 16u << 20;
  // Short: a zoom makes new copies every frame, none of which comes back.
  static constexpr long long kKeepFrames = 2;
  // A picture that turns from frame to frame is kept turned to the nearest
  // multiple of this many degrees (an eighth of a degree at most moves a
  // point 100 pixels from the pivot by a quarter of a pixel).
  static constexpr float kTurnStepDegrees = 0.25f;

  // What a copy was made from: the picture's texture, how it was drawn, and
  // the numbers that make one such copy differ from another.
  enum class Kind : Uint8 {
    Drawn,    // a screen picture as drawn (place, turn, pivot, tint, blend)
    Tinted,   // a screen picture at its drawn size with its tint, for turning
    Turning,  // a screen picture that turns from frame to frame, at a step of its turn
    Scaled,   // a part of a picture scaled to a size
    Turned,   // a part of a picture turned to a step and a size
  };
  struct Key {
    Kind kind;
    const SDL_Texture* picture;
    std::array<float, 12> values{};
    // Spelled out: the browser's library has no <=> for std::array.
    friend bool operator<(const Key& a, const Key& b) {
      return std::tie(a.kind, a.picture, a.values) < std::tie(b.kind, b.picture, b.values);
    }
  };
  struct Copy {
    SDL_Texture* texture = nullptr;  // nullptr: nothing of the picture shows
    SDL_Rect place{};                // where it goes, for kinds that keep it
    std::size_t bytes = 0;
    long long used = 0;  // the last frame that drew it
    // Its pixels (ARGB8888) beside the texture, for our own blend into the
    // frame (see frame_blends); nullptr when not kept. Owned here too.
    SDL_Surface* pixels = nullptr;
  };

  explicit KeptCopies(std::size_t cap_bytes = kCapBytes) : cap_(cap_bytes) {}
  ~KeptCopies() { forget(); }
  KeptCopies(const KeptCopies&) = delete;
  KeptCopies& operator=(const KeptCopies&) = delete;

  // The copy kept under `key`, marked drawn in `frame`; nullptr when none.
  const Copy* find(const Key& key, long long frame);
  // Whether `bytes` more fit under the cap, letting the copies drawn longest
  // ago go for them. False when this frame's copies leave no room: said once.
  bool room_for(std::size_t bytes, long long frame, Diagnostics* diagnostics);
  // Keeps `copy` (its texture now owned here) under `key`, drawn in `frame`.
  // Call room_for first.
  const Copy& keep(const Key& key, Copy copy, long long frame);
  // After each frame: copies not drawn for kKeepFrames go.
  void end_frame(long long frame);
  void forget();

  std::size_t count(Kind kind) const;
  std::size_t bytes() const { return bytes_; }
  std::size_t cap() const { return cap_; }
  // Copies kept from now on fit in `bytes` (those kept now stay).
  void set_cap(std::size_t bytes) { cap_ = bytes; }

 private:
  void let_go(std::map<Key, Copy>::iterator it);
  // At most the frame that drew the copy drawn longest ago: end_frame walks
  // the copies only once one may have gone unused long enough.
  long long oldest_used_ = std::numeric_limits<long long>::max();

  std::map<Key, Copy> copies_;
  std::size_t cap_;
  std::size_t bytes_ = 0;
  bool said_cap_ = false;
};

}  // namespace engine
