#pragma once
// A picture cut into nine: its corners drawn at their own size, its edges and
// middle stretched (or repeated) to fill the rest, so that a roof's parapet
// keeps its width on a building of any size.

#include <vector>

#include "engine/core/math.h"
#include "engine/render/shape.h"

namespace engine {

// One rectangle of a sliced shape: from `low` to `high` in the shape's local
// metres (y up, centred on the shape) and the part of the picture drawn on it.
struct PictureSlice {
  Vec2 low, high;
  Shape::Area uv;
};

// The shape's rectangle (`size`, picture `area`) cut by `slice`, written to
// `out` row by row from the top. The edges and the middle repeat whole copies
// of themselves along each side `slice` repeats, each stretched a little so that a whole
// number fits; otherwise each is stretched once across.
// The most copies a repeated middle or edge takes along a side: past it they
// stretch (a sprite a kilometre long from a 1 m middle would be a million quads).
inline constexpr int kMostSliceCopies = 256;

void slice_picture(Vec2 size, const Shape::Area& area, const Shape::Slice& slice, std::vector<PictureSlice>& out);

}  // namespace engine
