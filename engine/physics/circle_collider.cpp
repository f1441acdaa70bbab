/*
 * Describes a circle by centre and radius in the object's own space; the shared Collider code
 * scales and places it.
 */
#include "engine/physics/circle_collider.h"

#include "engine/core/type_registry.h"

namespace engine {

ColliderShape CircleCollider::shape() const {
  ColliderShape circle;
  circle.kind = ColliderShape::Kind::Circle;
  circle.centre = offset;
  circle.radius = radius;
  return circle;
}

void CircleCollider::describe(TypeRegistry& types) {
  auto builder = types.add<CircleCollider>("CircleCollider");
  builder.field("radius", [](CircleCollider& circle, const FieldReader& r) {
    r.read(circle.radius);
    // The negated comparison refuses NaN as well as zero and negative values.
    if (!(circle.radius > 0.0f)) r.fail("radius must be above 0 (metres)");
  });
  describe_common<CircleCollider>(builder);
}

}  // namespace engine
