/*
 * Ties an object to a Box2D body while the component is enabled. on_enable makes the body, puts
 * the enabled colliders of the object and its children on it and then sets the mass; on_disable
 * takes the body away and gives colliders still enabled a static body of their own. Drag, mass and
 * the kinematic flag live in the component, so they outlast the body and apply again to the next
 * one.
 */
#include "engine/physics/rigid_body.h"

#include "engine/core/diagnostics.h"
#include "engine/core/engine_api.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_internal.h"

namespace engine {

namespace {

// The colliders whose shapes this body carries: its object's and those of
// children below it that have no body of their own.
void collect_colliders(const Object& object, bool top, std::vector<Collider*>& found) {
  // A child with its own RigidBody ends the branch, so its whole subtree is left to that body. The
  // starting object is exempt, since it has a RigidBody itself.
  if (!top && object.get_component<RigidBody>() != nullptr) return;
  for (const auto& component : object.components())
    if (auto* collider = dynamic_cast<Collider*>(component.get())) found.push_back(collider);
  for (const auto& child : object.children()) collect_colliders(*child, false, found);
}

std::vector<Collider*> colliders_of(const Object& object) {
  std::vector<Collider*> found;
  collect_colliders(object, true, found);
  return found;
}

void warn_no_physics_once(const Object& object) {
  // Shared by all bodies, so only the first one enabled without a physics module is reported.
  static bool warned = false;
  if (warned) return;
  warned = true;
  object.engine().diagnostics().report("'" + object.path() +
                                       "' has a RigidBody but the app added no PhysicsWorld module; bodies stay put");
}

}  // namespace

RigidBody::RigidBody() = default;

RigidBody::~RigidBody() { remove_body(); }

void RigidBody::describe(TypeRegistry& types) {
  types.add<RigidBody>("RigidBody")
      .field("drag",
             [](RigidBody& body, const FieldReader& r) {
               float drag = 0.0f;
               r.read(drag);
               if (drag < 0.0f) r.fail("drag must be 0 or more");
               body.drag_ = drag;
             })
      .field("angularDrag",
             [](RigidBody& body, const FieldReader& r) {
               r.read(body.angular_drag_);
               if (body.angular_drag_ < 0.0f) r.fail("angularDrag must be 0 or more");
             })
      .field("mass",
             [](RigidBody& body, const FieldReader& r) {
               r.read(body.mass_);
               // Written as a negation so that NaN is refused too.
               if (!(body.mass_ > 0.0f)) r.fail("mass must be more than 0 (kilograms)");
             })
      .field("kinematic", &RigidBody::kinematic_)
      .field("static", &RigidBody::static_);
}

void RigidBody::on_enable() {
  PhysicsWorld* world = PhysicsWorld::of(engine());
  if (world == nullptr) {
    warn_no_physics_once(object());
    return;
  }
  remove_body();
  PhysicsWorld::Impl& impl = world->impl();
  // "static" wins when both flags are set.
  const b2BodyType type = static_ ? b2_staticBody : kinematic_ ? b2_kinematicBody : b2_dynamicBody;
  const BodyId id = impl.create_body(object(), type);
  b2Body* b = impl.find(id)->body;
  b->SetLinearDamping(drag_);
  b->SetAngularDamping(angular_drag_);
  body_ = std::make_unique<Body>(Body{world->impl_handle(), id, b});
  for (Collider* collider : colliders_of(object()))
    if (collider->active_and_enabled()) collider->attach(this);
  // Must follow the attaching: Box2D recomputes a body's mass from density when a shape is added,
  // which would replace the stated mass.
  apply_mass();
}

void RigidBody::on_disable() {
  if (!body_) return;
  // Its shapes go with the body; colliders still switched on keep a static
  // body of their own (only this component was switched off).
  std::vector<Collider*> rehome;
  for (Collider* collider : colliders_of(object())) {
    // Colliders on a static body of their own, or on another RigidBody's, are left alone.
    if (collider->fixture_ && !collider->fixture_->own_body && collider->fixture_->body_id == body_->id) {
      // Drops only the collider's record; the Box2D fixture itself is freed with the body in
      // remove_body.
      collider->fixture_.reset();
      if (collider->active_and_enabled()) rehome.push_back(collider);
    }
  }
  // The old body goes first, so the new static shapes never stand inside it.
  remove_body();
  for (Collider* collider : rehome) collider->attach(nullptr);
}

void RigidBody::on_destroy() { on_disable(); }

void RigidBody::remove_body() {
  if (!body_) return;
  // The world may be gone before this component. Its bodies went with it, so only the handle is
  // left to drop.
  if (auto world = body_->world.lock()) world->destroy_body(body_->id);
  body_.reset();
}

void RigidBody::apply_mass() {
  if (!body_ || body_->body->GetType() != b2_dynamicBody) return;
  b2MassData data;
  body_->body->GetMassData(&data);
  if (data.mass > 0.0f) {
    // Inertia scales with mass: shapes weighing 4 with a stated mass of 10 give a scale of 2.5, so
    // an inertia of 2 becomes 5. The centre of mass stays where the shapes put it.
    const float scale = mass_ / data.mass;
    data.mass = mass_;
    data.I *= scale;
  } else {
    // No shapes yet: a unit disc of the stated mass.
    data.mass = mass_;
    data.center.SetZero();
    data.I = 0.5f * mass_;
  }
  body_->body->SetMassData(&data);
}

void RigidBody::set_drag(float drag) {
  drag_ = drag;
  if (body_) body_->body->SetLinearDamping(drag);
}

void RigidBody::set_kinematic(bool kinematic) {
  kinematic_ = kinematic;
  // Without a body the flag is only stored, and on_enable picks it up later. A static body keeps
  // its type.
  if (!body_ || static_) return;
  auto world = body_->world.lock();
  if (!world) return;
  world->hold(body_->id, kinematic);
  // Changing the type back to dynamic makes Box2D recompute the mass from density, so the stated
  // mass is set again.
  if (!kinematic) apply_mass();
}

Vec2 RigidBody::velocity() const { return body_ ? from_b2(body_->body->GetLinearVelocity()) : Vec2{}; }

void RigidBody::set_velocity(Vec2 velocity) {
  if (body_ && body_->body->GetType() != b2_staticBody) body_->body->SetLinearVelocity(to_b2(velocity));
}

float RigidBody::angular_velocity() const { return body_ ? degrees(body_->body->GetAngularVelocity()) : 0.0f; }

void RigidBody::set_angular_velocity(float degrees_per_second) {
  if (body_ && body_->body->GetType() != b2_staticBody) body_->body->SetAngularVelocity(radians(degrees_per_second));
}

float RigidBody::mass() const { return mass_; }

void RigidBody::add_force(Vec2 force) {
  if (body_) body_->body->ApplyForceToCenter(to_b2(force), true);
}

void RigidBody::add_impulse(Vec2 impulse) {
  if (body_) body_->body->ApplyLinearImpulseToCenter(to_b2(impulse), true);
}

void RigidBody::add_torque(float torque) {
  if (body_) body_->body->ApplyTorque(torque, true);
}

// The object moves first because sync_from_object reads its transform. That call also records the
// new place as synced, so the next step does not see another move.
void RigidBody::move_to(Vec2 position, float rotation_degrees) {
  object().set_position(position);
  object().set_rotation(rotation_degrees);
  if (!body_) return;
  if (auto world = body_->world.lock())
    if (BodyRecord* record = world->find(body_->id)) world->sync_from_object(*record);
}

}  // namespace engine
