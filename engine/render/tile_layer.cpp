/*
 * Turns a map's grid of tile ids into atlas frames, then finds and places the cells a view shows.
 * take_tiles() runs first: it rewrites each filled cell from a map id to a position in frames_ and
 * takes over the atlas's pictures. range_in_view() then picks a block of cells, and quads() in the
 * header hands the filled ones to place_quad(). Throughout, a cell whose id bits are 0 has no
 * tile.
 */
#include "engine/render/tile_layer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "engine/core/type_registry.h"
#include "engine/platform/assets.h"
#include "engine/render/atlas.h"

namespace engine {

namespace {

// Tile ids a layer draws are below this (an atlas's frames are far fewer).
constexpr std::uint32_t kMostTileIds = 65536;

// The tile id a frame's name gives: its digits, alone or before a '_'.
std::optional<std::uint32_t> tile_id_of(std::string_view frame) {
  // from_chars takes no sign and fails on an empty name, a leading letter or a number too large
  // for 32 bits. "12" and "12_wall" both give 12, while "12b" stops at the b and gives nothing.
  std::uint32_t id = 0;
  const auto [end, error] = std::from_chars(frame.data(), frame.data() + frame.size(), id);
  if (error != std::errc() || end == frame.data()) return std::nullopt;
  if (end != frame.data() + frame.size() && *end != '_') return std::nullopt;
  return id;
}

}  // namespace

TileLayer::TileLayer() { kind = Kind::Tiles; }

void TileLayer::take_tiles(MapTiles tiles, const SceneContext& where) {
  columns_ = tiles.columns;
  rows_ = tiles.rows;
  tile_size_ = tiles.tile_size;
  size = {static_cast<float>(columns_) * tile_size_, static_cast<float>(rows_) * tile_size_};
  cells_ = std::move(tiles.cells);
  frames_.clear();
  if (tiles.tileset.empty()) return;  // no tile in the layer
  const std::string file = tiles.tileset + ".atlas.json";
  const auto fail = [&](const std::string& message) { throw SceneLoadError(where.text() + ": " + message); };
  if (const std::string problem = asset_file_problem("pictures", file); !problem.empty())
    fail("the atlas '" + file + "' of the tileset '" + tiles.tileset + "'" +
         (tiles.tileset_file.empty() ? std::string() : " (" + tiles.tileset_file + ")") + " " + problem +
         "; python3 scripts/make_art writes it from the drawings under art/");
  const Atlas* atlas = nullptr;
  try {
    atlas = &atlas_file(file);
  } catch (const AtlasError& error) {
    fail(error.what());
  }
  // The frames by tile id; a tile's frame index (plus one) by id, as the layer first uses them.
  std::vector<const AtlasFrame*> by_id;
  for (const auto& [name, frame] : atlas->frames)
    if (const auto id = tile_id_of(name); id && *id < kMostTileIds) {
      // Ids may come in any order and with gaps: the table grows to the largest one seen and the
      // holes stay null. If two names give the same id, the later frame replaces the earlier.
      if (*id >= by_id.size()) by_id.resize(*id + 1, nullptr);
      by_id[*id] = &frame;
    }
  std::vector<std::uint32_t> index(by_id.size(), 0);
  picture_px = 0;
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    std::uint32_t& cell = cells_[i];
    if ((cell & kTileIdBits) == 0) continue;
    const std::uint32_t id = (cell & kTileIdBits) - 1;
    if (id >= by_id.size() || by_id[id] == nullptr)
      fail("tile id " + std::to_string(id) + " at column " + std::to_string(i % static_cast<std::size_t>(columns_)) +
           ", row " + std::to_string(i / static_cast<std::size_t>(columns_)) + " has no drawing in the atlas '" + file +
           "'; draw it as art/town/" + (id < 10 ? "0" : "") + std::to_string(id) +
           "_<name>.svg and run python3 scripts/make_art");
    if (index[id] == 0) {
      const AtlasFrame& f = *by_id[id];
      const auto w = static_cast<float>(atlas->width), h = static_cast<float>(atlas->height);
      frames_.push_back({static_cast<float>(f.x) / w, static_cast<float>(f.y) / h, static_cast<float>(f.x + f.w) / w,
                         static_cast<float>(f.y + f.h) / h});
      picture_px = std::max(picture_px, static_cast<float>(f.w));
      // Taken after the push, the size is already the index plus one: the first frame used gets 1,
      // so 0 still means not yet added here and no tile in a cell.
      index[id] = static_cast<std::uint32_t>(frames_.size());
    }
    // If tile id 7 is the first one used, its cell arrives as 8 and becomes 1, with the flip bits
    // untouched.
    cell = (cell & ~kTileIdBits) | index[id];
  }
  picture = atlas->picture;
  picture_2x = atlas->picture_2x;
  picture_half = atlas->picture_half;
}

const Shape::Area* TileLayer::frame_at(int column, int row) const {
  if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return nullptr;
  const std::uint32_t cell =
      cells_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)];
  return (cell & kTileIdBits) == 0 ? nullptr : &frames_[(cell & kTileIdBits) - 1];
}

TileLayer::Range TileLayer::range_in_view(Vec2 origin, Vec2 across, Vec2 north, const ScreenRect& view) const {
  const float det = across.x * north.y - north.x * across.y;
  // Axes that fall on one line cannot be solved for below; the negated test also catches a NaN
  // determinant.
  if (columns_ == 0 || tile_size_ <= 0 || !(std::abs(det) > 0)) return {};
  float x0 = INFINITY, x1 = -INFINITY, y0 = INFINITY, y1 = -INFINITY;
  for (const Vec2 p : {Vec2{view.x, view.y}, Vec2{view.x + view.w, view.y}, Vec2{view.x, view.y + view.h},
                       Vec2{view.x + view.w, view.y + view.h}}) {
    const Vec2 d = p - origin;
    // Solves d = x * across + y * north, which gives the view corner in metres along the layer's
    // axes. A turned layer can have its extremes at any of the four corners, so all are measured.
    const float x = (d.x * north.y - north.x * d.y) / det;
    const float y = (across.x * d.y - d.x * across.y) / det;
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  }
  // Rows run south: local y from 0 down.
  auto clamp = [](float v, int most) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(most))); };
  Range r;
  r.column0 = clamp(std::floor(x0 / tile_size_), columns_);
  // The end is exclusive, hence the + 1. With 1 metre tiles and a view reaching from x 2.5 to 6.2,
  // the columns are [2, 7), cut to the grid.
  r.column1 = clamp(std::floor(x1 / tile_size_) + 1, columns_);
  r.row0 = clamp(std::floor(-y1 / tile_size_), rows_);
  r.row1 = clamp(std::floor(-y0 / tile_size_) + 1, rows_);
  return r;
}

void TileLayer::place_quad(std::uint32_t cell, const Vec2 (&grid)[4], Vec2 texels, std::vector<PictureQuad>& out,
                           std::vector<PictureQuad>& scratch) const {
  // Where each corner of the picture (bottom left, bottom right, top right,
  // top left; u right, v down) lands on the tile, flipped as Tiled does:
  // diagonally first, then across, then down.
  static constexpr int kU[4] = {0, 1, 1, 0}, kV[4] = {1, 1, 0, 0};
  Vec2 at[4];
  for (int k = 0; k < 4; ++k) {
    int u = kU[k], v = kV[k];
    if ((cell & kTileFlippedDiagonally) != 0) std::swap(u, v);
    if ((cell & kTileFlippedAcross) != 0) u = 1 - u;
    if ((cell & kTileFlippedDown) != 0) v = 1 - v;
    // grid runs bottom left, bottom right, top right, top left, so the bottom edge (v = 1) is
    // indexed by u and the top edge by 3 - u. Flipped across only, the picture's bottom left (0,
    // 1) becomes (1, 1) and lands on grid[1], the tile's bottom right.
    at[k] = grid[v == 1 ? u : 3 - u];
  }
  split_picture_quad(at, frames_[(cell & kTileIdBits) - 1], texels, scratch);
  out.insert(out.end(), scratch.begin(), scratch.end());
}

void TileLayer::describe(TypeRegistry& types) {
  types.add<TileLayer>(std::string(kTileLayerType))
      .field("color", static_cast<Color TileLayer::*>(&Shape::color))
      .field("layer", static_cast<int TileLayer::*>(&Shape::layer));
}

}  // namespace engine
