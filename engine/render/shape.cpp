/*
 * Reads a world shape's scene fields and splits polygon outlines into triangle indices. describe()
 * ties each scene field to a member, directly or through a reader where the value needs checking
 * or converting. triangulate() depends on nothing but the outline it is given, and triangles()
 * keeps its answer on the shape for later calls.
 */
#include "engine/render/shape.h"

#include "engine/core/type_registry.h"
#include "engine/ui/picture.h"

namespace engine {

namespace {

// Twice the signed area of o, a, b: positive when they turn counter-clockwise with y up, 0 when
// they lie on one line.
float cross(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Needs a, b, c counter-clockwise. A point on an edge counts as inside, so a corner that touches a
// candidate ear blocks it.
bool inside_triangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
  return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// Kind::Tiles has no name here, so a scene cannot ask for it.
Shape::Kind read_kind(const FieldReader& r) {
  std::string name;
  r.read(name);
  if (name == "rectangle") return Shape::Kind::Rectangle;
  if (name == "circle") return Shape::Kind::Circle;
  if (name == "polygon") return Shape::Kind::Polygon;
  if (name == "line") return Shape::Kind::Line;
  r.fail("expects \"rectangle\", \"circle\", \"polygon\" or \"line\"");
}

}  // namespace

// Ear clipping: fine for the few dozen points a scene's outline has.
std::vector<int> triangulate(const std::vector<Vec2>& outline) {
  std::vector<int> result;
  const int n = static_cast<int>(outline.size());
  if (n < 3) return result;
  float area = 0;
  // The shoelace sum, twice the signed area, whose sign gives the winding. The unit square (0,0),
  // (1,0), (1,1), (0,1) sums to 2 and keeps its order.
  for (int i = 0; i < n; ++i) {
    const Vec2 a = outline[static_cast<std::size_t>(i)];
    const Vec2 b = outline[static_cast<std::size_t>((i + 1) % n)];
    area += a.x * b.y - b.x * a.y;
  }
  std::vector<int> left;
  for (int i = 0; i < n; ++i) left.push_back(area >= 0 ? i : n - 1 - i);  // counter-clockwise
  int guard = 0;
  while (left.size() > 3 && guard < 4 * n * n) {
    ++guard;
    bool clipped = false;
    const std::size_t m = left.size();
    for (std::size_t i = 0; i < m; ++i) {
      const int ia = left[(i + m - 1) % m], ib = left[i], ic = left[(i + 1) % m];
      const Vec2 a = outline[static_cast<std::size_t>(ia)], b = outline[static_cast<std::size_t>(ib)],
                 c = outline[static_cast<std::size_t>(ic)];
      if (cross(a, b, c) <= 0) continue;  // a reflex corner is no ear
      bool empty = true;
      for (int j : left)
        if (j != ia && j != ib && j != ic && inside_triangle(outline[static_cast<std::size_t>(j)], a, b, c)) {
          empty = false;
          break;
        }
      if (!empty) continue;
      result.insert(result.end(), {ia, ib, ic});
      // Erasing makes i and m stale, so the search starts over on the smaller outline.
      left.erase(left.begin() + static_cast<long>(i));
      clipped = true;
      break;
    }
    // A self-touching outline: fall back to a fan of what is left.
    if (!clipped) break;
  }
  // With three corners left this adds the last triangle: a square 0, 1, 2, 3 first clips 3, 0, 1
  // and ends here with 1, 2, 3.
  for (std::size_t i = 1; i + 1 < left.size(); ++i) result.insert(result.end(), {left[0], left[i], left[i + 1]});
  return result;
}

const std::vector<int>& Shape::triangles() const {
  if (triangulated_points_ != points.size() || triangles_.empty()) {
    triangles_ = triangulate(points);
    triangulated_points_ = points.size();
  }
  return triangles_;
}

void Shape::describe(TypeRegistry& types) {
  using Reader = std::function<void(Shape&, const FieldReader&)>;
  types.add<Shape>("Shape")
      .field("shape", Reader([](Shape& s, const FieldReader& r) { s.kind = read_kind(r); }))
      .field("size", &Shape::size)
      .field("radius", &Shape::radius)
      .field("points", Reader([](Shape& s, const FieldReader& r) {
               s.points = r.points("expects a list of points [[x, y], ...]", "a list of points [[x, y], ...]");
             }))
      .field("width", &Shape::width)
      .field("color", &Shape::color)
      .field("outline", &Shape::outline)
      .field("outlineWidth", &Shape::outline_width)
      .field("layer", &Shape::layer)
      .field("picture", Reader([](Shape& s, const FieldReader& r) { s.picture = read_picture_file(r); }))
      .map_shape(MapOutline::Rectangle, "size")
      .map_shape(MapOutline::Polygon, "points");
}

}  // namespace engine
