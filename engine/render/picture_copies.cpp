#include "engine/render/picture_copies.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/diagnostics.h"
#include "engine/render/frame_blends.h"

namespace engine {

namespace {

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

KeptCopies::Key PictureCopies::key_of(const Draw& d) {
  return {KeptCopies::Kind::Drawn,
          d.picture,
          {d.at.x, d.at.y, d.at.w, d.at.h, static_cast<float>(d.angle), d.pivot.x, d.pivot.y, d.tint.r * 1.0f,
           d.tint.g * 1.0f, d.tint.b * 1.0f, d.tint.a * 1.0f, d.blend ? 1.0f : 0.0f}};
}

bool PictureCopies::draw(SDL_Renderer* renderer, Uint32 format, const Draw& d, const Source& source, long long frame,
                         Diagnostics* diagnostics) {
  const KeptCopies::Key key = key_of(d);
  const KeptCopies::Copy* copy = kept_.find(key, frame);
  if (copy == nullptr) {
    auto [it, added] = held_.try_emplace(key, Held{frame});
    Held& h = it->second;
    if (!added && h.seen != frame) {
      h.held = h.seen == frame - 1 ? h.held + 1 : 1;
      h.seen = frame;
    }
    if (!h.failed && h.held >= kHoldFrames) {
      copy = make(renderer, format, d, key, frame, diagnostics);
      h.failed = copy == nullptr;
    }
  }
  if (copy != nullptr) {
    show(renderer, *copy);
    return true;
  }
  return d.angle != 0.0 && draw_turning(renderer, format, d, source, frame, diagnostics);
}

bool PictureCopies::draw_turning(SDL_Renderer* renderer, Uint32 format, const Draw& d, const Source& source,
                                 long long frame, Diagnostics* diagnostics) {
  Draw stepped = d;
  const double step = KeptCopies::kTurnStepDegrees;
  stepped.angle = std::round(d.angle / step) * step;
  KeptCopies::Key key = key_of(stepped);
  key.kind = KeptCopies::Kind::Turning;
  if (const KeptCopies::Copy* kept = kept_.find(key, frame)) {
    show(renderer, *kept);
    return true;
  }
  SDL_Texture* t = tinted(renderer, format, d, source, frame, diagnostics);
  if (t == nullptr) return false;
  // A copy costs a few direct turns to make: made only for a turn that comes
  // back soon (a wheel held near one turn, a needle), not for every turn of a
  // wide swing, whose copies would push the others out before they return.
  auto [seen, first] = turns_seen_.try_emplace(key, frame);
  const bool again = !first && seen->second != frame;
  seen->second = frame;
  // SDL's turn of the tinted copy, made without blending onto a see-through
  // copy: the turned pixels as SDL would blend them onto the target.
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  const SDL_Rect box = touched(stepped);
  const std::size_t bytes = static_cast<std::size_t>(box.w) * static_cast<std::size_t>(box.h) * 4;
  Uint32 copy_format = SDL_PIXELFORMAT_UNKNOWN;
  SDL_QueryTexture(t, &copy_format, nullptr, nullptr, nullptr);
  SDL_Texture* copy = nullptr;
  if (again && !SDL_RenderIsClipEnabled(renderer) && d.at.x >= 0 && d.at.y >= 0 && box.x >= 0 && box.y >= 0 &&
      box.x + box.w <= width && box.y + box.h <= height && SDL_GetRenderTarget(renderer) == nullptr &&
      kept_.room_for(bytes, frame, diagnostics))
    copy = SDL_CreateTexture(renderer, copy_format, SDL_TEXTUREACCESS_TARGET, box.w, box.h);
  if (copy == nullptr || SDL_SetRenderTarget(renderer, copy) != 0) {
    if (copy != nullptr) SDL_DestroyTexture(copy);
    SDL_RenderCopyExF(renderer, t, nullptr, &stepped.at, stepped.angle, &stepped.pivot, SDL_FLIP_NONE);
    return true;
  }
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
  SDL_RenderClear(renderer);
  // Whole pixels away, so SDL places it on the same pixels of the copy.
  SDL_FRect at = stepped.at;
  at.x -= static_cast<float>(box.x);
  at.y -= static_cast<float>(box.y);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
  SDL_RenderCopyExF(renderer, t, nullptr, &at, stepped.angle, &stepped.pivot, SDL_FLIP_NONE);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_Surface* pixels = frame_ != nullptr ? read_back(renderer, copy_format, box.w, box.h) : nullptr;
  SDL_SetRenderTarget(renderer, nullptr);
  SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
  show(renderer, kept_.keep(key, {copy, box, bytes, 0, pixels}, frame));
  return true;
}

void PictureCopies::show(SDL_Renderer* renderer, const KeptCopies::Copy& copy) const {
  if (copy.texture == nullptr) return;
  const SDL_FRect at{static_cast<float>(copy.place.x), static_cast<float>(copy.place.y),
                     static_cast<float>(copy.place.w), static_cast<float>(copy.place.h)};
  if (frame_ == nullptr || !blend_copy_into_frame(renderer, frame_, copy.texture, copy.pixels, at))
    SDL_RenderCopy(renderer, copy.texture, nullptr, &copy.place);
}

// The renderer's target's pixels (a copy just made), when in the format our
// own blend takes; nullptr otherwise.
SDL_Surface* PictureCopies::read_back(SDL_Renderer* renderer, Uint32 format, int w, int h) {
  if (format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
  SDL_Surface* pixels = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
  if (pixels != nullptr && SDL_RenderReadPixels(renderer, nullptr, format, pixels->pixels, pixels->pitch) != 0) {
    SDL_FreeSurface(pixels);
    return nullptr;
  }
  return pixels;
}

// The picture scaled to its drawn size by the call SDL makes before it turns
// one, then tinted as SDL's tinted blend tints it, in 256ths for its fast blend.
SDL_Texture* PictureCopies::tinted(SDL_Renderer* renderer, Uint32 format, const Draw& d, const Source& source,
                                   long long frame, Diagnostics* diagnostics) {
  const int w = static_cast<int>(d.at.w), h = static_cast<int>(d.at.h);
  const KeptCopies::Key key{KeptCopies::Kind::Tinted,
                            d.picture,
                            {static_cast<float>(w), static_cast<float>(h), d.tint.r * 1.0f, d.tint.g * 1.0f,
                             d.tint.b * 1.0f, d.tint.a * 1.0f}};
  if (const KeptCopies::Copy* kept = kept_.find(key, frame)) return kept->texture;
  SDL_Surface* picture = source ? source(*d.file) : nullptr;
  const std::size_t bytes = static_cast<std::size_t>(std::max(w, 0)) * static_cast<std::size_t>(std::max(h, 0)) * 4;
  if (picture == nullptr || w <= 0 || h <= 0 || !kept_.room_for(bytes, frame, diagnostics)) return nullptr;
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
  return kept_.keep(key, {texture, {}, bytes}, frame).texture;
}

// The draw made twice off screen, over black and over white, by SDL itself:
// what it adds over black is the picture's colour times its coverage, and the
// difference between the two is how much of the background still shows.
// Those are kept as the copy's colour and alpha.
const KeptCopies::Copy* PictureCopies::make(SDL_Renderer* renderer, Uint32 format, const Draw& d,
                                            const KeptCopies::Key& key, long long frame, Diagnostics* diagnostics) {
  int width = 0, height = 0;
  SDL_GetRendererOutputSize(renderer, &width, &height);
  const SDL_Rect box = touched(d);
  if (SDL_RenderIsClipEnabled(renderer) || d.at.x < 0 || d.at.y < 0 || box.x < 0 || box.y < 0 ||
      box.x + box.w > width || box.y + box.h > height || SDL_GetRenderTarget(renderer) != nullptr)
    return nullptr;
  SDL_Texture* scratch = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, box.w, box.h);
  if (scratch == nullptr) return nullptr;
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
  if (!read) return nullptr;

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
  if (x1 < 0) return &kept_.keep(key, {}, frame);  // nothing shows: nothing to draw
  const int w = x1 - x0 + 1, h = y1 - y0 + 1;
  const std::size_t bytes = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
  // Opaque: every pixel of the copy's rectangle covered, fully.
  const bool opaque = opaque_pixels == covered && covered == bytes / 4;
  // Refused: drawn directly from now on, a copy is dear to make.
  if (!kept_.room_for(bytes, frame, diagnostics)) return nullptr;
  SDL_Surface* cut = SDL_CreateRGBSurfaceWithFormatFrom(&pixels[static_cast<std::size_t>(y0) * box.w + x0], w, h, 32,
                                                        box.w * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* kept = cut != nullptr ? SDL_ConvertSurfaceFormat(cut, copy_format(format, opaque), 0) : nullptr;
  SDL_Texture* copy = kept != nullptr ? SDL_CreateTextureFromSurface(renderer, kept) : nullptr;
  if (cut != nullptr) SDL_FreeSurface(cut);
  // Its pixels kept beside it when blended from them (see frame_blends).
  const bool keep_pixels = copy != nullptr && !opaque && kept->format->format == SDL_PIXELFORMAT_ARGB8888;
  if (kept != nullptr && !keep_pixels) SDL_FreeSurface(kept);
  if (copy == nullptr) return nullptr;
  SDL_SetTextureBlendMode(copy, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  return &kept_.keep(key, {copy, {box.x + x0, box.y + y0, w, h}, bytes, 0, keep_pixels ? kept : nullptr}, frame);
}

void PictureCopies::end_frame(long long frame) {
  // Draws not made this frame start holding again from their next one.
  std::erase_if(held_, [frame](const auto& h) { return h.second.seen != frame; });
  std::erase_if(turns_seen_, [frame](const auto& t) { return frame - t.second > kAgainFrames; });
}

}  // namespace engine
