#include "engine/physics/polygon_collider.h"

#include <nlohmann/json.hpp>

#include "engine/core/type_registry.h"
#include "engine/physics/physics_internal.h"

namespace engine {

ColliderShape PolygonCollider::shape() const {
  ColliderShape polygon;
  for (Vec2 p : points) polygon.points.push_back(offset + p);
  return polygon;
}

void PolygonCollider::describe(TypeRegistry& types) {
  auto builder = types.add<PolygonCollider>("PolygonCollider");
  builder.field("points", [](PolygonCollider& polygon, const FieldReader& r) {
    const nlohmann::json& value = r.json();
    if (!value.is_array()) r.fail("points expects a list of [x, y] corners");
    polygon.points.clear();
    for (const auto& point : value) polygon.points.push_back(r.point(point, "each corner as [x, y] in metres"));
    if (const std::string fault = collider_polygon_fault(polygon.points); !fault.empty()) r.fail(fault);
  });
  describe_common<PolygonCollider>(builder);
}

}  // namespace engine
