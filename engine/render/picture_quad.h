#pragma once
// A picture drawn on a quad of the screen, split into smaller quads where one
// would be too large: SDL 2.26's software triangles overflow when a
// triangle's area in pixels times its texture coordinates in texels grows
// past about 5e8, and then draw another part of the picture (an atlas frame
// far from the top left, drawn large, showed its neighbour).

#include <vector>

#include "engine/core/math.h"
#include "engine/render/shape.h"

namespace engine {

struct PictureQuad {
  Vec2 at[4];  // screen corners, in the order of the whole quad's
  Vec2 uv[4];  // picture coordinates, 0..1
};

// The most a quad's pixel area times its largest texel coordinate may be.
inline constexpr double kPictureQuadLimit = 1.5e8;

// `at` are the corners of the shape's rectangle on the screen (bottom left,
// bottom right, top right, top left of its picture area); `texels` the
// picture's size. Fills `out` with one quad, or a grid of them.
void split_picture_quad(const Vec2 (&at)[4], const Shape::Area& area, Vec2 texels, std::vector<PictureQuad>& out);

// Whether SDL's software renderer would draw the quad's two triangles wrongly:
// it takes two triangles that make an upright rectangle on the screen for a
// copy of the picture's rectangle from the first corner's texture coordinates
// to the third's, screen x along the picture's x. A picture turned a quarter
// (a bus heading north) then shows another part of its atlas, stretched; one
// turned half-way is flipped by SDL's own rules. Such a quad is drawn as two
// calls of one triangle each.
bool sdl_would_copy_wrongly(const PictureQuad& q);

// The corner to hand SDL first. An upright quad is copied fast only when its
// first and third corners are the screen's top left and bottom right; from
// the bottom left SDL sees a flipped copy and takes its slow path, four times
// the cost (the garage's bus). 0 for a quad SDL draws as triangles.
int first_corner_for_sdl(const PictureQuad& q);

}  // namespace engine
