/*
 * Owns textures and surfaces in a map and keeps their summed sizes in bytes_. A caller asks find()
 * first, and on a miss calls room_for(), makes the copy and passes it to keep(); end_frame() then
 * drops what has gone unused. The frame numbers passed in must not go backwards, since age is a
 * plain difference between them.
 */
#include "engine/render/kept_copies.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/core/diagnostics.h"

namespace engine {

const KeptCopies::Copy* KeptCopies::find(const Key& key, long long frame) {
  const auto it = copies_.find(key);
  if (it == copies_.end()) return nullptr;
  it->second.used = frame;
  return &it->second;
}

bool KeptCopies::room_for(std::size_t bytes, long long frame, Diagnostics* diagnostics) {
  // Copies of zero bytes are passed over, as dropping them frees nothing. A request larger than
  // the cap drops everything not drawn in this frame and still ends in false.
  while (bytes_ + bytes > cap_) {
    auto oldest = copies_.end();
    for (auto it = copies_.begin(); it != copies_.end(); ++it)
      if (it->second.bytes > 0 && it->second.used != frame &&
          (oldest == copies_.end() || it->second.used < oldest->second.used))
        oldest = it;
    if (oldest == copies_.end()) {
      if (!said_cap_ && diagnostics != nullptr) {
        said_cap_ = true;
        diagnostics->report("the pictures drawn scaled, tinted or turned need more than the " +
                            std::to_string(cap_ >> 20) +
                            " MB kept for their copies: the others are drawn the slow way; use fewer of them at once");
      }
      return false;
    }
    let_go(oldest);
  }
  return true;
}

const KeptCopies::Copy& KeptCopies::keep(const Key& key, Copy copy, long long frame) {
  // The old copy under this key is released first, so its texture is destroyed and its bytes are
  // not counted twice.
  if (const auto it = copies_.find(key); it != copies_.end()) let_go(it);
  copy.used = frame;
  oldest_used_ = std::min(oldest_used_, frame);
  bytes_ += copy.bytes;
  return copies_.insert_or_assign(key, copy).first->second;
}

void KeptCopies::let_go(std::map<Key, Copy>::iterator it) {
  if (it->second.texture != nullptr) SDL_DestroyTexture(it->second.texture);
  if (it->second.pixels != nullptr) SDL_FreeSurface(it->second.pixels);
  bytes_ -= it->second.bytes;
  copies_.erase(it);
}

void KeptCopies::end_frame(long long frame) {
  // A copy last drawn in frame 10 survives the end of frame 12 and goes at the end of 13. find()
  // does not raise oldest_used_, so it can be too low, which costs only an extra walk.
  if (frame - oldest_used_ <= kKeepFrames) return;
  oldest_used_ = std::numeric_limits<long long>::max();
  for (auto it = copies_.begin(); it != copies_.end();) {
    // Taken before let_go() erases the entry and makes its iterator invalid.
    const auto next = std::next(it);
    if (frame - it->second.used > kKeepFrames)
      let_go(it);
    else
      oldest_used_ = std::min(oldest_used_, it->second.used);
    it = next;
  }
}

void KeptCopies::forget() {
  for (auto& [key, copy] : copies_) {
    if (copy.texture != nullptr) SDL_DestroyTexture(copy.texture);
    if (copy.pixels != nullptr) SDL_FreeSurface(copy.pixels);
  }
  copies_.clear();
  bytes_ = 0;
  oldest_used_ = std::numeric_limits<long long>::max();
}

std::size_t KeptCopies::count(Kind kind) const {
  return static_cast<std::size_t>(
      std::count_if(copies_.begin(), copies_.end(), [kind](const auto& kept) { return kept.first.kind == kind; }));
}

}  // namespace engine
