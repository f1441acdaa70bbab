#pragma once
// A circle collider. Scene fields: "radius" (metres), plus the common
// collider fields ("offset" is the centre).

#include "engine/physics/collider.h"

namespace engine {

class CircleCollider : public Collider {
 public:
  float radius = 0.5f;

  ColliderShape shape() const override;
  static void describe(TypeRegistry& types);
};

}  // namespace engine
