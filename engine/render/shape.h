#pragma once
// A world shape on an object: rectangle, circle, polygon or line, in metres
// in the object's local space, drawn through the active camera.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Shape : public Component {
 public:
  enum class Kind { Rectangle, Circle, Polygon, Line, Tiles };

  // Scene fields: "shape" ("rectangle", "circle", "polygon", "line"),
  // "size" [w, h] (rectangle, centred on the object), "radius" (circle),
  // "points" [[x, y], ...] (polygon, any simple outline; line, a path),
  // "width" (line, metres), "color", "outline" (colour), "outlineWidth"
  // (pixels), "layer" (higher layers draw over lower ones; the same layer in
  // scene order), "picture" (rectangle: a file in assets/pictures drawn over
  // it, tinted by "color").
  static void describe(class TypeRegistry& types);

  Kind kind = Kind::Rectangle;
  Vec2 size{1, 1};
  float radius = 0.5f;
  std::vector<Vec2> points;
  float width = 0.1f;
  Color color;
  Color outline{0, 0, 0, 0};
  float outline_width = 0.0f;
  int layer = 0;
  std::string picture;
  // The part of the picture drawn (an atlas frame), as fractions of its size
  // from its top left; and the same picture at twice the size, drawn instead
  // once the shape covers more than 1.5 times `picture_px` pixels across.
  struct Area {
    float x0 = 0, y0 = 0, x1 = 1, y1 = 1;
  };
  Area picture_area;
  std::string picture_2x;
  float picture_px = 0;
  // The same picture at half the size, drawn instead once the shape covers at
  // most half `picture_px` pixels across (far out); empty: none.
  std::string picture_half;
  // A picture cut into nine (a sprite's "slice", engine/render/picture_slices.h):
  // its borders on the shape in metres and in the picture as fractions of its
  // size, the middle's own size in metres (what a repeated middle repeats), and
  // whether the edges and middle repeat or stretch, across and down. No borders: drawn whole.
  struct Borders {
    float left = 0, top = 0, right = 0, bottom = 0;
  };
  struct Slice {
    Borders metres, picture;
    Vec2 middle_metres{0, 0};
    bool repeat_across = false, repeat_down = false;
    bool on() const {
      return metres.left > 0 || metres.top > 0 || metres.right > 0 || metres.bottom > 0 || repeat_across || repeat_down;
    }
  };
  Slice slice;

  // The polygon's triangles as indices into points (filled in on first use).
  const std::vector<int>& triangles() const;

 private:
  mutable std::vector<int> triangles_;
  mutable std::size_t triangulated_points_ = 0;
};

// Splits a simple polygon (either winding) into triangles: index triples.
std::vector<int> triangulate(const std::vector<Vec2>& outline);

}  // namespace engine
