#include "engine/render/picture_copies.h"

#include <algorithm>
#include <cmath>

#include "engine/core/diagnostics.h"

namespace engine {

namespace {

bool same(const SDL_FRect& a, const SDL_FRect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }
bool same(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The whole pixels a draw can touch, with a margin: its rectangle turned
// about the pivot as SDL turns it (clockwise on the screen).
SDL_Rect touched(const PictureCopies::Draw& d) {
  const double a = d.angle * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  const double cx = d.at.x + d.pivot.x, cy = d.at.y + d.pivot.y;
  double x0 = d.at.x, y0 = d.at.y, x1 = d.at.x + d.at.w, y1 = d.at.y + d.at.h;
  for (const auto& [px, py] : {std::pair{d.at.x, d.at.y}, std::pair{d.at.x + d.at.w, d.at.y},
                               std::pair{d.at.x, d.at.y + d.at.h}, std::pair{d.at.x + d.at.w, d.at.y + d.at.h}}) {
    const double x = cx + c * (px - cx) - s * (py - cy), y = cy + s * (px - cx) + c * (py - cy);
    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  const int left = static_cast<int>(std::floor(x0)) - 2, top = static_cast<int>(std::floor(y0)) - 2;
  return {left, top, static_cast<int>(std::ceil(x1)) + 2 - left, static_cast<int>(std::ceil(y1)) + 2 - top};
}

// The copy's own format: the target's byte order, with alpha where it is
// see-through (SDL's plain copy and its fast blend need the same order).
Uint32 copy_format(Uint32 target, bool opaque) {
  if (opaque) return target;
  return target == SDL_PIXELFORMAT_ABGR8888 || target == SDL_PIXELFORMAT_BGR888 ? SDL_PIXELFORMAT_ABGR8888
                                                                                : SDL_PIXELFORMAT_ARGB8888;
}

}  // namespace

void PictureCopies::draw_directly(SDL_Renderer* renderer, const Draw& d) {
  SDL_SetTextureColorMod(d.picture, d.tint.r, d.tint.g, d.tint.b);
  SDL_SetTextureAlphaMod(d.picture, d.tint.a);
  SDL_SetTextureBlendMode(d.picture, d.blend ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
  SDL_RenderCopyExF(renderer, d.picture, nullptr, &d.at, d.angle, &d.pivot, SDL_FLIP_NONE);
}

PictureCopies::Entry* PictureCopies::find(const Draw& d) {
  for (Entry& e : entries_)
    if (e.angle == d.angle && e.blend == d.blend && same(e.at, d.at) && same(e.tint, d.tint) &&
        e.pivot.x == d.pivot.x && e.pivot.y == d.pivot.y && e.file == *d.file)
      return &e;
  return nullptr;
}

bool PictureCopies::draw(SDL_Renderer* renderer, Uint32 format, const Draw& d, const Source& source, long long frame,
                         Diagnostics* diagnostics) {
  Entry* e = find(d);
  if (e == nullptr) {
    entries_.push_back({*d.file, d.at, d.tint, d.angle, d.pivot, d.blend, frame});
    e = &entries_.back();
  } else if (e->seen != frame) {
    e->held = e->seen == frame - 1 ? e->held + 1 : 1;
    e->seen = frame;
  }
  if (!e->made && !e->failed && e->held >= kHoldFrames) make(renderer, format, d, *e, frame, diagnostics);
  if (e->made) {
    if (e->copy != nullptr) SDL_RenderCopy(renderer, e->copy, nullptr, &e->place);
    return true;
  }
  return d.angle != 0.0 && draw_turning(renderer, format, d, source, frame);
}

bool PictureCopies::draw_turning(SDL_Renderer* renderer, Uint32 format, const Draw& d, const Source& source,
                                 long long frame) {
  SDL_Texture* t = tinted(renderer, format, d, source, frame);
  if (t == nullptr) return false;
  SDL_RenderCopyExF(renderer, t, nullptr, &d.at, d.angle, &d.pivot, SDL_FLIP_NONE);
  return true;
}

// The picture scaled to its drawn size by the call SDL makes before it turns
// one, then tinted as SDL's tinted blend tints it, in 256ths for its fast blend.
SDL_Texture* PictureCopies::tinted(SDL_Renderer* renderer, Uint32 format, const Draw& d, const Source& source,
                                   long long frame) {
  const int w = static_cast<int>(d.at.w), h = static_cast<int>(d.at.h);
  for (Tinted& t : turning_)
    if (t.w == w && t.h == h && same(t.tint, d.tint) && t.file == *d.file) {
      t.seen = frame;
      return t.texture;
    }
  SDL_Surface* picture = source ? source(*d.file) : nullptr;
  const std::size_t bytes = static_cast<std::size_t>(std::max(w, 0)) * static_cast<std::size_t>(std::max(h, 0)) * 4;
  if (picture == nullptr || w <= 0 || h <= 0 || !room_for(bytes, frame)) return nullptr;
  SDL_Surface* scaled = SDL_CreateRGBSurface(0, w, h, 32, 0x00ff0000, 0x0000ff00, 0x000000ff, 0xff000000);
  if (scaled == nullptr) return nullptr;
  SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
  SDL_Rect whole{0, 0, picture->w, picture->h}, to{0, 0, w, h};
  SDL_Texture* texture = nullptr;
  if (SDL_BlitScaled(picture, &whole, scaled, &to) == 0) {
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(scaled->pixels) + y * scaled->pitch);
      for (int x = 0; x < w; ++x) {
        const Uint32 p = row[x];
        const int alpha = static_cast<int>(p >> 24) * d.tint.a / 255;
        Uint32 out = static_cast<Uint32>(alpha) << 24;
        const Uint8 tint[3] = {d.tint.b, d.tint.g, d.tint.r};
        for (int c = 0; alpha > 0 && c < 3; ++c) {
          const int colour = static_cast<int>((p >> (8 * c)) & 0xff) * tint[c] / 255;
          const int added = alpha < 255 ? colour * alpha / 255 : colour;
          const int kept = alpha == 255 ? colour : std::min(255, (added * 256 + alpha / 2) / alpha);
          out |= static_cast<Uint32>(kept) << (8 * c);
        }
        row[x] = out;
      }
    }
    SDL_Surface* ordered = SDL_ConvertSurfaceFormat(scaled, copy_format(format, false), 0);
    if (ordered != nullptr) {
      texture = SDL_CreateTextureFromSurface(renderer, ordered);
      SDL_FreeSurface(ordered);
    }
  }
  SDL_FreeSurface(scaled);
  if (texture == nullptr) return nullptr;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  turning_.push_back({*d.file, w, h, d.tint, texture, frame, bytes});
  bytes_ += bytes;
  return texture;
}

bool PictureCopies::room_for(std::size_t bytes, long long frame) {
  while (bytes_ + bytes > kCapBytes) {
    // The copy drawn longest ago goes, never one this frame draws.
    Entry* oldest = nullptr;
    for (Entry& e : entries_)
      if (e.copy != nullptr && e.seen != frame && (oldest == nullptr || e.seen < oldest->seen)) oldest = &e;
    if (oldest == nullptr) return false;
    SDL_DestroyTexture(oldest->copy);
    bytes_ -= oldest->bytes;
    oldest->copy = nullptr;
    oldest->made = false;
    oldest->bytes = 0;
  }
  return true;
}

// The draw made twice off screen, over black and over white, by SDL itself:
// what it adds over black is the picture's colour times its coverage, and the
// difference between the two is how much of the background still shows.
// Those are kept as the copy's colour and alpha.
bool PictureCopies::make(SDL_Renderer* renderer, Uint32 format, const Draw& d, Entry& e, long long frame,
                         Diagnostics* diagnostics) {
  e.failed = true;  // unless made below
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  const SDL_Rect box = touched(d);
  if (SDL_RenderIsClipEnabled(renderer) || d.at.x < 0 || d.at.y < 0 || box.x < 0 || box.y < 0 ||
      box.x + box.w > width || box.y + box.h > height || SDL_GetRenderTarget(renderer) != nullptr)
    return false;
  SDL_Texture* scratch = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, box.w, box.h);
  if (scratch == nullptr) return false;
  std::vector<Uint32> over[2];
  Draw shifted = d;
  // Whole pixels away, so SDL places it on the same pixels of the copy.
  shifted.at.x -= static_cast<float>(box.x);
  shifted.at.y -= static_cast<float>(box.y);
  bool read = SDL_SetRenderTarget(renderer, scratch) == 0;
  for (int i = 0; i < 2 && read; ++i) {
    const Uint8 level = i == 0 ? 0 : 255;
    SDL_SetRenderDrawColor(renderer, level, level, level, 255);
    SDL_RenderClear(renderer);
    draw_directly(renderer, shifted);
    over[i].resize(static_cast<std::size_t>(box.w) * static_cast<std::size_t>(box.h));
    read = SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, over[i].data(), box.w * 4) == 0;
  }
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_DestroyTexture(scratch);
  if (!read) return false;

  // Colour and alpha, and the pixels the picture covers at all.
  std::vector<Uint32>& pixels = over[0];
  int x0 = box.w, y0 = box.h, x1 = -1, y1 = -1;
  std::size_t covered = 0, opaque_pixels = 0;
  for (int y = 0; y < box.h; ++y)
    for (int x = 0; x < box.w; ++x) {
      const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(box.w) + static_cast<std::size_t>(x);
      const Uint32 black = over[0][i], white = over[1][i];
      int shows = 0;
      for (int shift = 0; shift < 24; shift += 8)
        shows = std::max(shows, static_cast<int>((white >> shift) & 0xff) - static_cast<int>((black >> shift) & 0xff));
      const int alpha = 255 - std::clamp(shows, 0, 255);
      Uint32 out = static_cast<Uint32>(alpha) << 24;
      // SDL's fast blend takes 256ths of the colour: stored so that alpha
      // 256ths of it are what the direct draw added (exact where opaque).
      for (int shift = 0; alpha > 0 && shift < 24; shift += 8) {
        const int added = static_cast<int>((black >> shift) & 0xff);
        const int colour = alpha == 255 ? added : std::min(255, (added * 256 + alpha / 2) / alpha);
        out |= static_cast<Uint32>(colour) << shift;
      }
      pixels[i] = out;
      if (alpha == 0) continue;
      ++covered;
      opaque_pixels += alpha == 255;
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  e.failed = false;
  e.made = true;
  if (x1 < 0) return true;  // nothing shows: nothing to draw
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  // Opaque: every pixel of the copy's rectangle covered, fully.
  const bool opaque = opaque_pixels == covered && covered == bytes / 4;
  if (!room_for(bytes, frame)) {
    e.made = false;
    e.failed = true;  // drawn directly from now on: a copy is dear to make
    if (!said_cap_ && diagnostics != nullptr) {
      said_cap_ = true;
      diagnostics->report("the pictures drawn tinted or turned need more than the " + std::to_string(kCapBytes >> 20) +
                          " MB kept for their copies: the others are drawn the slow way; use fewer of them at once");
    }
    return false;
  }
  SDL_Surface* cut = SDL_CreateRGBSurfaceWithFormatFrom(&pixels[static_cast<std::size_t>(y0) * box.w + x0], w, h, 32,
                                                        box.w * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* kept = cut != nullptr ? SDL_ConvertSurfaceFormat(cut, copy_format(format, opaque), 0) : nullptr;
  SDL_Texture* copy = kept != nullptr ? SDL_CreateTextureFromSurface(renderer, kept) : nullptr;
  if (kept != nullptr) SDL_FreeSurface(kept);
  if (cut != nullptr) SDL_FreeSurface(cut);
  if (copy == nullptr) {
    e.made = false;
    e.failed = true;
    return false;
  }
  SDL_SetTextureBlendMode(copy, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  e.copy = copy;
  e.place = {box.x + x0, box.y + y0, w, h};
  e.bytes = bytes;
  bytes_ += bytes;
  return true;
}

void PictureCopies::end_frame(long long frame) {
  std::erase_if(turning_, [&](Tinted& t) {
    const bool gone = frame - t.seen > kKeepFrames;
    if (gone) {
      SDL_DestroyTexture(t.texture);
      bytes_ -= t.bytes;
    }
    return gone;
  });
  std::erase_if(entries_, [&](Entry& e) {
    const bool gone = e.made ? frame - e.seen > kKeepFrames : e.seen != frame;
    if (gone && e.copy != nullptr) {
      SDL_DestroyTexture(e.copy);
      bytes_ -= e.bytes;
    }
    return gone;
  });
}

void PictureCopies::forget() {
  for (Entry& e : entries_)
    if (e.copy != nullptr) SDL_DestroyTexture(e.copy);
  entries_.clear();
  for (Tinted& t : turning_) SDL_DestroyTexture(t.texture);
  turning_.clear();
  bytes_ = 0;
}

std::size_t PictureCopies::kept() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.made; }));
}

}  // namespace engine
