#pragma once
// A convex polygon collider. Scene fields: "points" [[x,y],...] (3 to 8
// corners, metres, in the object's frame), plus the common collider fields.

#include <vector>

#include "engine/physics/collider.h"

namespace engine {

class PolygonCollider : public Collider {
 public:
  std::vector<Vec2> points;

  ColliderShape shape() const override;
  static void describe(TypeRegistry& types);
};

}  // namespace engine
