#pragma once
// A rectangle collider. Scene fields: "size" [w,h] (metres), "angle" (degrees
// within the object), plus the common collider fields.

#include "engine/physics/collider.h"

namespace engine {

class BoxCollider : public Collider {
 public:
  Vec2 size{1.0f, 1.0f};
  float angle = 0.0f;

  ColliderShape shape() const override;
  static void describe(TypeRegistry& types);
};

}  // namespace engine
