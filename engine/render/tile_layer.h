#pragma once
// A map's tile layer drawn in the world: a grid of square tiles, each the
// atlas frame of its tileset's drawing, with Tiled's flips. The grid's top
// left corner is at the object; columns run east, rows south.

#include <cstdint>
#include <vector>

#include "engine/core/map_file.h"
#include "engine/render/picture_quad.h"
#include "engine/render/screen.h"
#include "engine/render/shape.h"

namespace engine {

class TileLayer : public Shape, public MapTileUser {
 public:
  // Scene fields: "layer" (as a shape's), "color" (a tint). The tiles come
  // from the map (MapTiles); tile id N of a tileset named T is the frame of
  // the atlas T.atlas.json in assets/pictures whose name is N in digits,
  // alone or before a '_' ("07_lane_east" is tile 7).
  static void describe(class TypeRegistry& types);

  TileLayer();
  void take_tiles(MapTiles tiles, const SceneContext& where) override;

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  float tile_size() const { return tile_size_; }
  // The frame drawn in a cell (column, row from the top), or null for none.
  const Area* frame_at(int column, int row) const;

  // The cells a view shows: `origin` is the layer's top left corner on the
  // screen, `across` and `down` where one metre east and one metre north of
  // it land (the layer's axes on the screen); `view` the viewport.
  struct Range {
    int column0 = 0, row0 = 0, column1 = 0, row1 = 0;  // [column0, column1) x [row0, row1)
    bool empty() const { return column0 >= column1 || row0 >= row1; }
  };
  Range range_in_view(Vec2 origin, Vec2 across, Vec2 north, const ScreenRect& view) const;
  // The quads of the cells in range, as a picture of `texels` draws them;
  // `corner(column, row)` is a grid corner on the screen (the same point for
  // every tile that shares it, so tiles meet without seams).
  template <class Corner>
  void quads(const Range& range, Corner corner, Vec2 texels, std::vector<PictureQuad>& out,
             std::vector<PictureQuad>& scratch) const;

 private:
  void place_quad(std::uint32_t cell, const Vec2 (&grid)[4], Vec2 texels, std::vector<PictureQuad>& out,
                  std::vector<PictureQuad>& scratch) const;

  int columns_ = 0, rows_ = 0;
  float tile_size_ = 0;
  // Per cell: 0 for none, or its frame's index in frames_ plus one, with Tiled's flip bits on top.
  std::vector<std::uint32_t> cells_;
  std::vector<Area> frames_;
};

template <class Corner>
void TileLayer::quads(const Range& range, Corner corner, Vec2 texels, std::vector<PictureQuad>& out,
                      std::vector<PictureQuad>& scratch) const {
  out.clear();
  for (int row = range.row0; row < range.row1; ++row)
    for (int column = range.column0; column < range.column1; ++column) {
      const std::uint32_t cell =
          cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)];
      if ((cell & kTileIdBits) == 0) continue;
      // The tile's corners: bottom left, bottom right, top right, top left.
      const Vec2 grid[4] = {corner(column, row + 1), corner(column + 1, row + 1), corner(column + 1, row),
                            corner(column, row)};
      place_quad(cell, grid, texels, out, scratch);
    }
}

}  // namespace engine
