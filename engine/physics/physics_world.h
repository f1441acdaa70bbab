#pragma once
// The physics module: one Box2D world on the ground plane (zero gravity,
// metres), stepped in fixed steps of scaled game time.
//
// Each step, in order: bodies of kinematic and static objects (and dynamic
// ones the game moved) are placed where their objects are; step listeners
// act on their bodies (vehicle engines); the world steps; objects of moving
// bodies take their bodies' place; then the trigger entries and contacts that
// began during the step are handed to the components of both objects, the
// entering body's object first. Box2D is never touched from inside its own
// callbacks: they only record what began, by body id.
//
// Bodies exist only while their objects are active: RigidBody and the
// colliders create them when enabled and remove them when disabled, so a
// deactivated object does not collide.

#include <cstddef>
#include <memory>

#include "engine/core/engine_api.h"

namespace engine {

// Something that acts on bodies before every physics step, with the step's
// length in scaled seconds (a vehicle's engine and tyres).
class PhysicsStepListener {
 public:
  virtual ~PhysicsStepListener() = default;
  virtual void before_physics_step(float step_seconds) = 0;
};

class PhysicsWorld : public EngineModule {
 public:
  PhysicsWorld();
  ~PhysicsWorld() override;

  void fixed_step(Engine& engine, double scaled_step) override;

  // The engine's physics module; nullptr when the app added none.
  static PhysicsWorld* of(const Engine& engine) { return engine.module<PhysicsWorld>(); }

  void add_step_listener(PhysicsStepListener& listener);
  void remove_step_listener(PhysicsStepListener& listener);

  std::size_t body_count() const;
  long long steps() const;

  // Module internals (engine/physics/physics_internal.h).
  struct Impl;
  Impl& impl() { return *impl_; }
  std::weak_ptr<Impl> impl_handle() const { return impl_; }

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace engine
