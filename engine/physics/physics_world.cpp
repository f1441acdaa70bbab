#include "engine/physics/physics_world.h"

#include <algorithm>
#include <utility>

#include "engine/core/object.h"
#include "engine/physics/physics_internal.h"

namespace engine {

namespace {

constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;
// A body let go reports the volumes it still stands in within two steps
// (Box2D finds the pair at the end of one step and touches it in the next).
constexpr int kReleaseSteps = 3;

BodyId id_of(b2Fixture* fixture) { return static_cast<BodyId>(fixture->GetBody()->GetUserData().pointer); }

PairKey key_of(b2Contact* contact) {
  const BodyId a = id_of(contact->GetFixtureA());
  const BodyId b = id_of(contact->GetFixtureB());
  const bool trigger = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
  return {std::min(a, b), std::max(a, b), trigger};
}

void notify(Engine& engine, Object& self, Object& other, bool trigger) {
  // Handlers may add components; walk by index and re-read the size.
  for (std::size_t i = 0; i < self.components().size(); ++i) {
    Component* component = self.components()[i].get();
    if (!component->active_and_enabled()) continue;
    if (trigger)
      engine.guarded(*component, "on_trigger_enter", [&] { component->on_trigger_enter(other); });
    else
      engine.guarded(*component, "on_contact", [&] { component->on_contact(other); });
  }
}

}  // namespace

// --- Impl -----------------------------------------------------------------

PhysicsWorld::Impl::Impl() {
  world.SetContactListener(this);
  // Bodies never sleep: a resting bus must still notice a volume moved onto it.
  world.SetAllowSleeping(false);
}

PhysicsWorld::Impl::~Impl() { world.SetContactListener(nullptr); }

BodyId PhysicsWorld::Impl::create_body(Object& object, b2BodyType type) {
  const BodyId id = next_id++;
  b2BodyDef def;
  def.type = type;
  def.position = to_b2(object.position());
  def.angle = radians(object.rotation());
  def.userData.pointer = id;
  b2Body* body = world.CreateBody(&def);
  bodies[id] = BodyRecord{body, &object, object.position(), object.rotation(), -1};
  order_changed = true;
  return id;
}

void PhysicsWorld::Impl::destroy_body(BodyId id) {
  auto it = bodies.find(id);
  if (it == bodies.end()) return;
  world.DestroyBody(it->second.body);  // ends its contacts (EndContact) at once
  bodies.erase(it);
  order_changed = true;
  std::erase_if(touching, [id](const auto& entry) { return entry.first.a == id || entry.first.b == id; });
  held_pairs.erase(id);
}

BodyRecord* PhysicsWorld::Impl::find(BodyId id) {
  auto it = bodies.find(id);
  return it == bodies.end() ? nullptr : &it->second;
}

const std::vector<BodyRecord*>& PhysicsWorld::Impl::bodies_in_order() {
  if (order_changed) {
    in_order.clear();
    for (auto& [id, record] : bodies) in_order.push_back(&record);
    order_changed = false;
  }
  return in_order;
}

void PhysicsWorld::Impl::hold(BodyId id, bool held) {
  BodyRecord* record = find(id);
  if (record == nullptr) return;
  b2Body* body = record->body;
  if (held) {
    auto& remembered = held_pairs[id];
    for (const auto& [key, count] : touching)
      if (count > 0 && (key.a == id || key.b == id)) remembered.push_back(key);
    record->steps_since_release = -1;
    body->SetType(b2_kinematicBody);
    body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    body->SetAngularVelocity(0.0f);
  } else {
    body->SetType(b2_dynamicBody);
    record->steps_since_release = 0;
  }
  body->SetAwake(true);
}

void PhysicsWorld::Impl::sync_from_object(BodyRecord& record) {
  const Vec2 position = record.object->position();
  const float rotation = record.object->rotation();
  record.body->SetTransform(to_b2(position), radians(rotation));
  record.synced_position = position;
  record.synced_rotation = rotation;
}

void PhysicsWorld::Impl::step(Engine& engine, float seconds) {
  // Bodies go where the game put their objects.
  for (BodyRecord* record : bodies_in_order()) {
    if (record->object->position() != record->synced_position || record->object->rotation() != record->synced_rotation)
      sync_from_object(*record);
  }

  // A listener may remove itself or others while acting.
  const std::vector<PhysicsStepListener*> acting = listeners;
  for (PhysicsStepListener* listener : acting)
    if (std::find(listeners.begin(), listeners.end(), listener) != listeners.end())
      listener->before_physics_step(seconds);

  world.Step(seconds, kVelocityIterations, kPositionIterations);
  ++steps;

  // Objects follow their moving bodies; a body let go long enough forgets
  // the pairs it was held in. (The listeners may have made or removed bodies.)
  for (BodyRecord* record : bodies_in_order()) {
    if (record->body->GetType() != b2_staticBody) {
      const Vec2 position = from_b2(record->body->GetPosition());
      const float rotation = degrees(record->body->GetAngle());
      Object& object = *record->object;
      object.set_position(position);
      object.set_rotation(rotation);
      // Read back what the object holds, so rounding is not taken for a move.
      record->synced_position = object.position();
      record->synced_rotation = object.rotation();
    }
    if (record->steps_since_release >= 0 && ++record->steps_since_release >= kReleaseSteps) {
      record->steps_since_release = -1;
      held_pairs.erase(static_cast<BodyId>(record->body->GetUserData().pointer));
    }
  }

  std::vector<Began> batch;
  batch.swap(began);
  for (const Began& event : batch) dispatch(engine, event);
}

void PhysicsWorld::Impl::dispatch(Engine& engine, const Began& event) {
  BodyRecord* entering = find(event.entering);
  BodyRecord* other = find(event.other);
  if (entering == nullptr || other == nullptr) return;  // removed by an earlier handler
  Object* entering_object = entering->object;
  Object* other_object = other->object;
  if (entering_object->destroy_pending() || other_object->destroy_pending()) return;
  notify(engine, *entering_object, *other_object, event.trigger);
  if (find(event.entering) == nullptr || find(event.other) == nullptr) return;
  notify(engine, *other_object, *entering_object, event.trigger);
}

void PhysicsWorld::Impl::BeginContact(b2Contact* contact) {
  const PairKey key = key_of(contact);
  if (++touching[key] != 1) return;  // the two bodies were already touching
  for (BodyId id : {key.a, key.b}) {
    auto held = held_pairs.find(id);
    if (held == held_pairs.end()) continue;
    auto remembered = std::find(held->second.begin(), held->second.end(), key);
    if (remembered != held->second.end()) {
      held->second.erase(remembered);
      return;  // still standing where it was held: not a new entry
    }
  }
  b2Fixture* a = contact->GetFixtureA();
  b2Fixture* b = contact->GetFixtureB();
  // The entering side is the one that is not a trigger volume.
  if (a->IsSensor() && !b->IsSensor()) std::swap(a, b);
  began.push_back({id_of(a), id_of(b), key.trigger});
}

void PhysicsWorld::Impl::EndContact(b2Contact* contact) {
  auto it = touching.find(key_of(contact));
  if (it == touching.end()) return;
  if (--it->second <= 0) touching.erase(it);
}

// --- Module -----------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_shared<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixed_step(Engine& engine, double scaled_step) {
  impl_->step(engine, static_cast<float>(scaled_step));
}

void PhysicsWorld::add_step_listener(PhysicsStepListener& listener) {
  if (std::find(impl_->listeners.begin(), impl_->listeners.end(), &listener) == impl_->listeners.end())
    impl_->listeners.push_back(&listener);
}

void PhysicsWorld::remove_step_listener(PhysicsStepListener& listener) { std::erase(impl_->listeners, &listener); }

std::size_t PhysicsWorld::body_count() const { return impl_->bodies.size(); }

long long PhysicsWorld::steps() const { return impl_->steps; }

}  // namespace engine
