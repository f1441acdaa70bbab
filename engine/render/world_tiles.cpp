/*
 * Keeps painted squares of the world between frames, so that a view is put together from copies
 * instead of being painted anew. show() stamps the squares it needs with a running count, has
 * missing ones painted by find_or_paint(), then copies them to the frame. A square is held as
 * plain pixels, as a texture, or as both once texture_of() has had to make one. Squares are not
 * repainted while kept, so changed contents need forget().
 */
#include "engine/render/world_tiles.h"

#include <algorithm>

#include "engine/render/frame_pixels.h"

namespace engine {

namespace {

// The square holding world pixel v (floor division).
int square_of(int v) {
  // Plain division would round -1 up to square 0. Here -1 and -kPixels both give -1, and -kPixels
  // - 1 gives -2.
  return v >= 0 ? v / WorldTiles::kPixels : -((-v + WorldTiles::kPixels - 1) / WorldTiles::kPixels);
}

}  // namespace

void WorldTiles::forget() {
  for (Tile& t : tiles_)
    if (t.texture != nullptr) SDL_DestroyTexture(t.texture);
  tiles_.clear();
}

std::size_t WorldTiles::needed(int x0, int y0, int x1, int y1) {
  // The ends are exclusive, so the last pixel is x1 - 1: a view ending exactly on a square's edge
  // does not count the next one.
  if (x1 <= x0 || y1 <= y0) return 0;
  const auto across = static_cast<std::size_t>(square_of(x1 - 1) - square_of(x0) + 1);
  const auto down = static_cast<std::size_t>(square_of(y1 - 1) - square_of(y0) + 1);
  return across * down;
}

WorldTiles::Tile* WorldTiles::find_or_paint(SDL_Renderer* renderer, Uint32 format, int column, int row,
                                            const Paint& paint, std::size_t keep) {
  for (Tile& t : tiles_)
    if (t.column == column && t.row == row) return &t;
  // Room for it: the squares shown longest ago go first, never one this frame shows.
  while (tiles_.size() >= keep && !tiles_.empty()) {
    auto oldest =
        std::min_element(tiles_.begin(), tiles_.end(), [](const Tile& a, const Tile& b) { return a.shown < b.shown; });
    // If even the oldest carries the current count, all do, so the list grows past keep rather
    // than lose a square in use.
    if (oldest->shown == shows_) break;
    if (oldest->texture != nullptr) SDL_DestroyTexture(oldest->texture);
    tiles_.erase(oldest);
  }
  SDL_Texture* texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_TARGET, kPixels, kPixels);
  if (texture == nullptr) return nullptr;
  SDL_Texture* was = SDL_GetRenderTarget(renderer);
  if (SDL_SetRenderTarget(renderer, texture) != 0) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  paint(column * kPixels, row * kPixels);
  Tile t;
  t.column = column;
  t.row = row;
  t.shown = shows_;
  // Kept as pixels of its own, read back once: copied into the frame by
  // memcpy; the texture goes, so a square is not kept twice.
  t.pixels.resize(static_cast<std::size_t>(kPixels) * kPixels);
  // Reading takes from the current render target, so the former one is put back only afterwards.
  // If it fails, the texture is kept instead and the empty pixels tell show() to draw with that.
  if (SDL_RenderReadPixels(renderer, nullptr, format, t.pixels.data(), kPixels * 4) == 0) {
    SDL_SetRenderTarget(renderer, was);
    SDL_DestroyTexture(texture);
  } else {
    SDL_SetRenderTarget(renderer, was);
    t.pixels = {};
    t.texture = texture;
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
  }
  tiles_.push_back(std::move(t));
  return &tiles_.back();
}

SDL_Texture* WorldTiles::texture_of(SDL_Renderer* renderer, Uint32 format, Tile& t) {
  if (t.texture != nullptr) return t.texture;
  t.texture = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, kPixels, kPixels);
  if (t.texture == nullptr) return nullptr;
  SDL_UpdateTexture(t.texture, nullptr, t.pixels.data(), kPixels * 4);
  SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_NONE);
  return t.texture;
}

bool WorldTiles::show(SDL_Renderer* renderer, Uint32 format, int x0, int y0, int x1, int y1, int at_x, int at_y,
                      const Paint& paint, std::size_t keep, SDL_Surface* frame) {
  ++shows_;
  const std::size_t need = needed(x0, y0, x1, y1);
  // Kept: what this frame shows and as much again around it, under the cap.
  keep = std::min(cap_, std::max(keep, 2 * need));
  const int c0 = square_of(x0), c1 = square_of(x1 - 1), r0 = square_of(y0), r1 = square_of(y1 - 1);
  for (int row = r0; row <= r1; ++row)
    for (int column = c0; column <= c1; ++column) {
      Tile* t = find_or_paint(renderer, format, column, row, paint, keep);
      if (t == nullptr) return false;
      t->shown = shows_;
    }
  // Found after the painting: it changes the renderer's target meanwhile.
  std::optional<FramePixels> pixels = frame != nullptr ? FramePixels::of(renderer, frame) : std::nullopt;
  // The copy is of raw pixels, so another format in the frame means drawing through textures.
  if (pixels && pixels->format != format) pixels.reset();
  auto own_copy = [&](const Tile& t) { return pixels && !t.pixels.empty(); };
  // Textures are made before the first copy, so a failure returns false with no square yet placed
  // in the frame.
  for (Tile& t : tiles_)
    if (t.shown == shows_ && !own_copy(t) && texture_of(renderer, format, t) == nullptr) return false;
  for (Tile& t : tiles_) {
    if (t.shown != shows_) continue;
    // World pixel x0 lands on at_x: with x0 = 10 and at_x = 0, square 0 starts at -10.
    const SDL_Rect to{t.column * kPixels - x0 + at_x, t.row * kPixels - y0 + at_y, kPixels, kPixels};
    if (own_copy(t)) {
      pixels->copy(t.pixels.data(), kPixels * 4, kPixels, kPixels, to.x, to.y);
      ++own_copies_;
    } else {
      SDL_RenderCopy(renderer, t.texture, nullptr, &to);
    }
  }

  return true;
}

}  // namespace engine
