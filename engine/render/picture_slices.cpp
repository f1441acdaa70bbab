#include "engine/render/picture_slices.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// The cuts along one side: positions in metres and the picture's coordinate
// at the start of each part; `picture0`/`picture1` the area's sides,
// `border0`/`border1` the borders in metres and in the picture.
struct Cut {
  float at;
  float from, to;  // the part's picture coordinates
};

void cuts(float length, float picture0, float picture1, float metres0, float metres1, float inset0, float inset1,
          float middle_metres, bool repeat, std::vector<Cut>& out) {
  out.clear();
  const float start = -length / 2, end = length / 2;
  // A shape smaller than its borders shows them shrunk to fit, never crossed.
  const float fit = metres0 + metres1 > length && metres0 + metres1 > 0 ? length / (metres0 + metres1) : 1.0f;
  const float a = start + metres0 * fit, b = end - metres1 * fit;
  const float m0 = picture0 + inset0, m1 = picture1 - inset1;
  if (metres0 > 0) out.push_back({start, picture0, m0});
  const float middle = b - a;
  if (middle > 0) {
    int n = 1;
    if (repeat && middle_metres > 0)
      n = static_cast<int>(std::clamp(std::round(static_cast<double>(middle) / middle_metres), 1.0,
                                      static_cast<double>(kMostSliceCopies)));
    for (int i = 0; i < n; ++i) out.push_back({a + middle * static_cast<float>(i) / static_cast<float>(n), m0, m1});
  }
  if (metres1 > 0) out.push_back({b, m1, picture1});
  out.push_back({end, 0, 0});  // the far end
}

}  // namespace

void slice_picture(Vec2 size, const Shape::Area& area, const Shape::Slice& slice, std::vector<PictureSlice>& out) {
  out.clear();
  static thread_local std::vector<Cut> across, down;
  cuts(size.x, area.x0, area.x1, slice.metres.left, slice.metres.right, slice.picture.left, slice.picture.right,
       slice.middle_metres.x, slice.repeat_across, across);
  // Local y grows upwards and the picture's downwards: cut from the top.
  cuts(size.y, area.y0, area.y1, slice.metres.top, slice.metres.bottom, slice.picture.top, slice.picture.bottom,
       slice.middle_metres.y, slice.repeat_down, down);
  for (std::size_t j = 0; j + 1 < down.size(); ++j)
    for (std::size_t i = 0; i + 1 < across.size(); ++i)
      out.push_back({{across[i].at, -down[j + 1].at},
                     {across[i + 1].at, -down[j].at},
                     {across[i].from, down[j].from, across[i].to, down[j].to}});
}

}  // namespace engine
