/*
 * Registers the rigid body and the three collider types with the given registry by calling each
 * class's own describe in turn.
 */
#include "engine/physics/physics_types.h"

#include "engine/physics/box_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/polygon_collider.h"
#include "engine/physics/rigid_body.h"

namespace engine {

void register_physics_types(TypeRegistry& types) {
  RigidBody::describe(types);
  BoxCollider::describe(types);
  CircleCollider::describe(types);
  PolygonCollider::describe(types);
}

}  // namespace engine
