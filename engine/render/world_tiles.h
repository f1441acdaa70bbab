#pragma once
// Squares of the world drawn once and kept: what a camera shows of the
// shapes that never change (the town's ground, roads, lines), each square
// kPixels across in the world's pixel grid at the camera's zoom. A frame
// copies the squares it shows instead of drawing those shapes again.
//
// A square is painted into a texture of the renderer, then kept as its own
// pixels (the texture let go) and copied into the software renderer's frame
// row by row (FramePixels); where that frame cannot be written (a texture as
// the target, another pixel format) SDL copies it from a texture made for
// that. Squares are let go when the look they were drawn for changes (see
// Renderer), the least recently shown first when there are more than the
// frame needs, and never more than the cap are kept: a frame that would need
// more is drawn without them.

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
  // are painted first. `frame`: the surface the software renderer was made
  // for (see FramePixels), written directly when it is the target; null:
  // SDL copies. Kept: at least `keep` squares (0: twice those shown), under
  // the cap. False, drawing nothing, when a texture cannot be made.
  bool show(SDL_Renderer* renderer, Uint32 format, int x0, int y0, int x1, int y1, int at_x, int at_y,
            const Paint& paint, std::size_t keep = 0, SDL_Surface* frame = nullptr);
  std::size_t kept() const { return tiles_.size(); }
  std::size_t bytes() const { return tiles_.size() * kBytesPerTile; }
  // Squares copied into the frame's pixels by the engine so far (not by SDL).
  long long own_copies() const { return own_copies_; }

 private:
  struct Tile {
    int column = 0, row = 0;
    std::vector<Uint32> pixels;      // empty: the texture alone holds them
    SDL_Texture* texture = nullptr;  // for SDL's copy; null until one is needed
    long long shown = 0;             // the show() that last used it
  };
  Tile* find_or_paint(SDL_Renderer* renderer, Uint32 format, int column, int row, const Paint& paint, std::size_t keep);
  static SDL_Texture* texture_of(SDL_Renderer* renderer, Uint32 format, Tile& t);

  std::size_t cap_;
  std::vector<Tile> tiles_;
  long long shows_ = 0;
  long long own_copies_ = 0;
};

}  // namespace engine
