#pragma once
// Base of the collider components (box, circle, polygon). A collider gives
// its object a shape in the physics world: on the RigidBody of its object or
// of the nearest parent that has one (placed where the collider's object sits
// on it when the body is made; the body's object hears of its entries and
// contacts), otherwise on a static body of its own that follows the object. "trigger": true makes it a trigger volume
// (a sensor) that reports bodies entering it instead of stopping them.
//
// Shapes are taken in the object's local frame, scaled by its world scale
// when the collider is enabled.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RigidBody;
class TypeRegistry;

// A shape in the object's local frame, before scaling.
struct ColliderShape {
  enum class Kind { Polygon, Circle };
  Kind kind = Kind::Polygon;
  std::vector<Vec2> points;  // polygon corners
  Vec2 centre;               // circle centre
  float radius = 0.0f;       // circle radius
};

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  // Scene fields of every collider: "trigger", "offset" [x,y], "friction",
  // "restitution", "density".
  bool trigger = false;
  Vec2 offset;
  float friction = 0.3f;
  float restitution = 0.0f;
  float density = 1.0f;

  // True while the collider has its shape in the physics world.
  bool in_world() const;

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

  virtual ColliderShape shape() const = 0;

  template <class T, class Builder>
  static void describe_common(Builder& builder) {
    // The members are Collider's: name their type so they bind to T.
    builder.template field<bool>("trigger", &T::trigger);
    builder.template field<Vec2>("offset", &T::offset);
    builder.template field<float>("friction", &T::friction);
    builder.template field<float>("restitution", &T::restitution);
    builder.template field<float>("density", &T::density);
  }

  // Module internals.
  struct Fixture;
  Fixture* fixture() const { return fixture_.get(); }

 private:
  friend class RigidBody;
  // Puts the shape on the body of `owner`, or on a static body of its own
  // when owner is null.
  void attach(RigidBody* owner);
  void detach(bool update_mass = true);

  std::unique_ptr<Fixture> fixture_;
};

}  // namespace engine
