/*
 * Describes a rectangle as a four-corner polygon in the object's own space, which Collider then
 * places in the world.
 */
#include "engine/physics/box_collider.h"

#include "engine/core/type_registry.h"

namespace engine {

ColliderShape BoxCollider::shape() const {
  const Vec2 half = size * 0.5f;
  ColliderShape box;
  // Corners run counter-clockwise and turn about the box's centre before the offset moves them, so
  // "angle" never shifts the box.
  for (Vec2 corner : {Vec2{-half.x, -half.y}, Vec2{half.x, -half.y}, Vec2{half.x, half.y}, Vec2{-half.x, half.y}})
    box.points.push_back(offset + rotated(corner, angle));
  return box;
}

void BoxCollider::describe(TypeRegistry& types) {
  auto builder = types.add<BoxCollider>("BoxCollider");
  builder
      .field("size",
             [](BoxCollider& box, const FieldReader& r) {
               r.read(box.size);
               // Written as a negated test so that NaN fails too.
               if (!(box.size.x > 0.0f && box.size.y > 0.0f)) r.fail("size needs a width and height above 0 (metres)");
             })
      .field("angle", &BoxCollider::angle)
      .map_shape(MapOutline::Rectangle, "size");
  describe_common<BoxCollider>(builder);
}

}  // namespace engine
