#include "engine/render/picture_quad.h"

#include <algorithm>
#include <cmath>

namespace engine {

void split_picture_quad(const Vec2 (&at)[4], const Shape::Area& area, Vec2 texels, std::vector<PictureQuad>& out) {
  out.clear();
  const Vec2 across = at[1] - at[0], up = at[3] - at[0];
  const double pixels = std::abs(static_cast<double>(across.x) * up.y - static_cast<double>(across.y) * up.x);
  const double texel = std::max({area.x1 * texels.x, area.y1 * texels.y, 1.0f});
  const int n = std::clamp(static_cast<int>(std::ceil(std::sqrt(pixels * texel / kPictureQuadLimit))), 1, 16);
  // A point of the quad at fractions (s, t) from its first corner, as the
  // bilinear blend of its corners (exact on shared edges, so no seams).
  auto point = [&](float s, float t) {
    return at[0] * ((1 - s) * (1 - t)) + at[1] * (s * (1 - t)) + at[2] * (s * t) + at[3] * ((1 - s) * t);
  };
  auto uv = [&](float s, float t) {
    return Vec2{area.x0 + (area.x1 - area.x0) * s, area.y1 + (area.y0 - area.y1) * t};
  };
  const float step = 1.0f / static_cast<float>(n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const float s0 = static_cast<float>(i) * step, s1 = i + 1 == n ? 1.0f : static_cast<float>(i + 1) * step;
      const float t0 = static_cast<float>(j) * step, t1 = j + 1 == n ? 1.0f : static_cast<float>(j + 1) * step;
      out.push_back({{point(s0, t0), point(s1, t0), point(s1, t1), point(s0, t1)},
                     {uv(s0, t0), uv(s1, t0), uv(s1, t1), uv(s0, t1)}});
    }
}

namespace {

// SDL's own test: the corners on the screen exactly those of an upright rectangle.
bool upright(const PictureQuad& q) {
  return (q.at[0].x == q.at[3].x && q.at[1].x == q.at[2].x && q.at[0].y == q.at[1].y && q.at[2].y == q.at[3].y) ||
         (q.at[0].y == q.at[3].y && q.at[1].y == q.at[2].y && q.at[0].x == q.at[1].x && q.at[2].x == q.at[3].x);
}

}  // namespace

bool sdl_would_copy_wrongly(const PictureQuad& q) {
  if (!upright(q)) return false;
  // The copy is right when the picture's x runs along the screen's x (along
  // an edge level on the screen the picture's y stays the same), both
  // growing from the top left.
  const int tl = first_corner_for_sdl(q), br = (tl + 2) % 4;
  const bool along = q.at[0].y == q.at[1].y ? q.uv[0].y == q.uv[1].y : q.uv[0].x == q.uv[1].x;
  return !along || q.uv[tl].x >= q.uv[br].x || q.uv[tl].y >= q.uv[br].y;
}

int first_corner_for_sdl(const PictureQuad& q) {
  if (!upright(q)) return 0;
  int first = 0;
  for (int i = 1; i < 4; ++i)
    if (q.at[i].x + q.at[i].y < q.at[first].x + q.at[first].y) first = i;
  return first;
}

}  // namespace engine
