/*
 * Reads a polygon's corners from the scene, checks them, and hands them out as a collider shape.
 */
#include "engine/physics/polygon_collider.h"


#include "engine/core/type_registry.h"
#include "engine/physics/physics_internal.h"

namespace engine {

ColliderShape PolygonCollider::shape() const {
  ColliderShape polygon;
  // With offset (1, 0) the corner (2, 3) becomes (3, 3); the stored points stay as they were read.
  for (Vec2 p : points) polygon.points.push_back(offset + p);
  return polygon;
}

void PolygonCollider::describe(TypeRegistry& types) {
  auto builder = types.add<PolygonCollider>("PolygonCollider");
  builder.field("points", [](PolygonCollider& polygon, const FieldReader& r) {
    polygon.points = r.points("points expects a list of [x, y] corners", "each corner as [x, y] in metres");
    if (const std::string fault = collider_polygon_fault(polygon.points); !fault.empty()) r.fail(fault);
  });
  describe_common<PolygonCollider>(builder);
}

}  // namespace engine
