#pragma once
// A physics body on the ground plane (Box2D, zero gravity, metres). Linear
// drag is Box2D's linear damping: v *= 1 / (1 + dt * drag) each 0.02 s step.

#include <memory>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class RigidBody : public Component {
 public:
  RigidBody();
  ~RigidBody() override;

  // Scene fields: "drag", "angularDrag", "mass", "kinematic", "static".
  float drag() const { return drag_; }
  void set_drag(float drag);
  bool kinematic() const { return kinematic_; }
  // A kinematic body is held in place: no longer moved by forces or contacts.
  // Switching to kinematic zeroes its velocity.
  void set_kinematic(bool kinematic);

  Vec2 velocity() const;
  void set_velocity(Vec2 velocity);
  float angular_velocity() const;
  void set_angular_velocity(float degrees_per_second);
  float mass() const;
  // World-space force and impulse at the centre of mass.
  void add_force(Vec2 force);
  void add_impulse(Vec2 impulse);
  void add_torque(float torque);
  // Moves the body and its object (teleport).
  void move_to(Vec2 position, float rotation_degrees);

  static void describe(class TypeRegistry& types);

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;
  bool changes_over_time() const override { return !static_; }

  // Module internals.
  struct Body;
  Body* body() const { return body_.get(); }
  // Spreads "mass" over the body's shapes (after shapes or the type change).
  void apply_mass();
  float angular_drag_ = 0.5f;
  float mass_ = 1.0f;
  bool static_ = false;

 private:
  float drag_ = 0.0f;
  bool kinematic_ = false;
  std::unique_ptr<Body> body_;

  void remove_body();
};

}  // namespace engine
