#pragma once
// Inside the physics module: the Box2D world, the bodies by id, and what
// began touching during a step. Only engine/physics sources (and the engine's
// own tests) include this.

#include <box2d/box2d.h>

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace engine {

using BodyId = std::uint32_t;

struct BodyRecord {
  b2Body* body = nullptr;
  Object* object = nullptr;
  // The object's transform as last given to or taken from the body; a
  // difference before a step means the game moved the object.
  Vec2 synced_position;
  float synced_rotation = 0.0f;
  // Steps since a held (kinematic) body was let go, while the pairs it was
  // touching when held may still come back; -1 when none.
  int steps_since_release = -1;
};

// Two bodies touching, as a trigger overlap or as a contact. a < b.
struct PairKey {
  BodyId a = 0;
  BodyId b = 0;
  bool trigger = false;
  auto operator<=>(const PairKey&) const = default;
};

struct PhysicsWorld::Impl : b2ContactListener {
  Impl();
  ~Impl() override;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;

  BodyId create_body(Object& object, b2BodyType type);
  void destroy_body(BodyId id);
  BodyRecord* find(BodyId id);
  const std::vector<BodyRecord*>& bodies_in_order();
  // Switches a dynamic body to kinematic (held) and back. The pairs it was
  // touching when held are remembered, so that letting it go where it stands
  // is not taken for a new entry.
  void hold(BodyId id, bool held);
  // Takes the object's transform now (after a teleport by the game).
  void sync_from_object(BodyRecord& record);

  void step(Engine& engine, float seconds);

  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;

  struct Began {
    BodyId entering;  // the side that is not a trigger volume
    BodyId other;
    bool trigger;
  };

  b2World world{b2Vec2(0.0f, 0.0f)};
  std::map<BodyId, BodyRecord> bodies;
  // The bodies in id order, as the step walks them: a tree walked three times
  // a step cost more than the step's own work on a town's static bodies.
  std::vector<BodyRecord*> in_order;
  bool order_changed = false;  // a body made or gone since in_order was made
  BodyId next_id = 1;
  std::vector<Began> began;
  std::map<PairKey, int> touching;  // fixture pairs touching, per body pair
  std::map<BodyId, std::vector<PairKey>> held_pairs;
  std::vector<PhysicsStepListener*> listeners;
  long long steps = 0;

 private:
  void dispatch(Engine& engine, const Began& event);
};

struct RigidBody::Body {
  std::weak_ptr<PhysicsWorld::Impl> world;
  BodyId id = 0;
  b2Body* body = nullptr;
};

struct Collider::Fixture {
  std::weak_ptr<PhysicsWorld::Impl> world;
  BodyId body_id = 0;
  b2Fixture* fixture = nullptr;
  bool own_body = false;  // a static body made for this collider alone
};

// The RigidBody that carries an object's colliders: its own, or the nearest
// parent's.
RigidBody* body_owner_of(const Object& object);

// Empty when Box2D can take these polygon corners, else what is wrong.
std::string collider_polygon_fault(const std::vector<Vec2>& points);

inline b2Vec2 to_b2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 from_b2(b2Vec2 v) { return {v.x, v.y}; }

}  // namespace engine
