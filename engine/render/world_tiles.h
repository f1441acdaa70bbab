#pragma once
// Squares of the world drawn once and kept: what a camera shows of the
// shapes that never change (the town's ground, roads, lines), each square
// kPixels across in the world's pixel grid at the camera's zoom. A frame
// copies the squares it shows instead of drawing those shapes again.
//
// The squares are the renderer's textures; they are let go when the look
// they were drawn for changes (see Renderer), the least recently shown first
// when there are more than the frame needs, and never more than the cap are
// kept: a frame that would need more is drawn without them.

#include <SDL.h>

#include <cstddef>
#include <functional>
#include <vector>

namespace engine {

class WorldTiles {
 public:
  static constexpr int kPixels = 256;
  static constexpr std::size_t kBytesPerTile = static_cast<std::size_t>(kPixels) * kPixels * 4;

  // Paints a new square whose top left is world pixel (x, y): the target is
  // the square's texture, already the renderer's target.
  using Paint = std::function<void(int x, int y)>;

  explicit WorldTiles(std::size_t cap_bytes) : cap_(cap_bytes / kBytesPerTile) {}
  ~WorldTiles() { forget(); }
  WorldTiles(const WorldTiles&) = delete;
  WorldTiles& operator=(const WorldTiles&) = delete;

  // Lets every square go.
  void forget();
  // How many squares cover [x0, x1) x [y0, y1) of world pixels, and whether
  // that many fit under the cap.
  static std::size_t needed(int x0, int y0, int x1, int y1);
  bool fits(std::size_t squares) const { return squares <= cap_; }
  // Copies the squares covering [x0, x1) x [y0, y1) of world pixels to the
  // renderer's target, world pixel (x0, y0) at (at_x, at_y); missing squares
  // are painted first. Kept: at least `keep` squares (0: twice those shown),
  // under the cap. False, drawing nothing, when a texture cannot be made.
  bool show(SDL_Renderer* renderer, Uint32 format, int x0, int y0, int x1, int y1, int at_x, int at_y,
            const Paint& paint, std::size_t keep = 0);
  std::size_t kept() const { return tiles_.size(); }
  std::size_t bytes() const { return tiles_.size() * kBytesPerTile; }

 private:
  struct Tile {
    int column, row;
    SDL_Texture* texture;
    long long shown;  // the show() that last used it
  };
  Tile* find_or_paint(SDL_Renderer* renderer, Uint32 format, int column, int row, const Paint& paint, std::size_t keep);

  std::size_t cap_;
  std::vector<Tile> tiles_;
  long long shows_ = 0;
};

}  // namespace engine
