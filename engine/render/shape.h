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

  // The polygon's triangles as indices into points (filled in on first use).
  const std::vector<int>& triangles() const;

 private:
  mutable std::vector<int> triangles_;
  mutable std::size_t triangulated_points_ = 0;
};

// Splits a simple polygon (either winding) into triangles: index triples.
std::vector<int> triangulate(const std::vector<Vec2>& outline);

}  // namespace engine
