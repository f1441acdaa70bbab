/*
 * Puts a collider's shape into the Box2D world and takes it out again. Enabling finds the nearest
 * RigidBody up the hierarchy: the shape joins that body, or gets a static body of its own when
 * there is none enabled. fixture_ records what was made and who owns the body, and detach undoes
 * exactly that.
 */
#include "engine/physics/collider.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine_api.h"
#include "engine/core/object.h"
#include "engine/physics/physics_internal.h"

namespace engine {

namespace {

// Corners closer than this are one corner to Box2D (half its linear slop).
constexpr float kMinCornerDistance = 0.0025f;
constexpr float kMinTwiceArea = 1e-4f;

// Empty when Box2D can take the polygon, else what is wrong with it.
std::string polygon_fault(const std::vector<Vec2>& points) {
  if (points.size() < 3 || points.size() > b2_maxPolygonVertices)
    return "a polygon needs 3 to " + std::to_string(b2_maxPolygonVertices) + " corners, not " +
           std::to_string(points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    for (std::size_t j = i + 1; j < points.size(); ++j)
      if ((points[i] - points[j]).length() < kMinCornerDistance) return "two corners of the polygon are at one place";
  float widest = 0.0f;
  for (std::size_t i = 1; i + 1 < points.size(); ++i) {
    const Vec2 u = points[i] - points[0];
    const Vec2 v = points[i + 1] - points[0];
    // Twice the area of one triangle of the fan from corner 0. Only the largest has to pass:
    // corners (0,0), (1,0), (2,0) give 0 and are refused.
    widest = std::max(widest, std::abs(u.x * v.y - u.y * v.x));
  }
  if (widest < kMinTwiceArea) return "the polygon's corners lie on one line (no area)";
  return {};
}

}  // namespace

// The search starts at the object itself, so its own body wins over a parent's. Disabled bodies
// are returned too; callers check.
RigidBody* body_owner_of(const Object& object) {
  for (const Object* o = &object; o != nullptr; o = o->parent())
    if (auto* body = o->get_component<RigidBody>()) return body;
  return nullptr;
}

std::string collider_polygon_fault(const std::vector<Vec2>& points) { return polygon_fault(points); }

Collider::Collider() = default;

// The object is being taken apart: leave the other components alone.
Collider::~Collider() { detach(false); }

bool Collider::in_world() const { return fixture_ != nullptr; }

void Collider::on_enable() {
  RigidBody* owner = body_owner_of(object());
  if (owner != nullptr && owner->enabled()) {
    // The body takes this shape when it is made (it may come later in the
    // object's component order).
    if (owner->body() != nullptr) attach(owner);
    return;
  }
  attach(nullptr);
}

void Collider::on_disable() { detach(); }

void Collider::on_destroy() { detach(); }

void Collider::attach(RigidBody* owner) {
  // Detaching first means a repeated attach never leaves two fixtures behind.
  detach();
  PhysicsWorld* world = PhysicsWorld::of(engine());
  if (world == nullptr) return;
  PhysicsWorld::Impl& impl = world->impl();

  const bool own = owner == nullptr || owner->body() == nullptr;
  // A collider below its body's object sits where it is relative to it.
  Vec2 place;
  float turn = 0.0f;
  if (!own && &owner->object() != &object()) {
    const Object& carrier = owner->object();
    // The offset is turned back into the body's frame: a body at (2,1) turned 90 degrees sees a
    // collider at (2,3) as (2,0).
    place = rotated(object().position() - carrier.position(), -carrier.rotation());
    turn = object().rotation() - carrier.rotation();
  }
  const ColliderShape local = shape();
  const Vec2 scale = object().world_scale();
  auto placed = [&](Vec2 p) { return to_b2(place + rotated({p.x * scale.x, p.y * scale.y}, turn)); };
  std::vector<b2Vec2> corners;
  for (Vec2 p : local.points) corners.push_back(placed(p));
  // A Box2D circle cannot become an ellipse, so the larger axis scale counts: radius 0.5 at scale
  // (2,-3) gives 1.5.
  const float radius = local.radius * std::max(std::abs(scale.x), std::abs(scale.y));
  if (local.kind == ColliderShape::Kind::Polygon) {
    std::vector<Vec2> scaled;
    for (b2Vec2 c : corners) scaled.push_back(from_b2(c));
    // Checked after scaling, because corners 0.004 apart pass at scale 1 but are 0.002 apart at
    // 0.5. Returning here, before create_body, leaves no empty body in the world.
    if (const std::string fault = polygon_fault(scaled); !fault.empty()) {
      engine().report_fault(*this, "collider", fault + " at the object's scale; it has no shape in the world");
      return;
    }
  } else if (!(radius > 0.0f)) {
    engine().report_fault(*this, "collider", "the circle's radius is 0 at the object's scale; it has no shape");
    return;
  }

  BodyId id = 0;
  b2Body* body = nullptr;
  if (own) {
    id = impl.create_body(object(), b2_staticBody);
    body = impl.find(id)->body;
  } else {
    id = owner->body()->id;
    body = owner->body()->body;
  }

  b2FixtureDef def;
  def.isSensor = trigger;
  def.friction = friction;
  def.restitution = restitution;
  def.density = density;
  b2PolygonShape polygon;
  b2CircleShape circle;
  if (local.kind == ColliderShape::Kind::Polygon) {
    polygon.Set(corners.data(), static_cast<int32>(corners.size()));
    def.shape = &polygon;
  } else {
    circle.m_p = placed(local.centre);
    circle.m_radius = radius;
    def.shape = &circle;
  }
  // Box2D copies the shape, so the local polygon and circle may go out of scope afterwards.
  b2Fixture* fixture = body->CreateFixture(&def);
  fixture_ = std::make_unique<Fixture>(Fixture{world->impl_handle(), id, fixture, own});
  if (!own) owner->apply_mass();
}

void Collider::detach(bool update_mass) {
  if (!fixture_) return;
  // Moving the record out first makes in_world() false at once and turns a second detach into a
  // no-op, as when disabling is followed by destruction.
  std::unique_ptr<Fixture> fixture = std::move(fixture_);
  auto world = fixture->world.lock();
  // The world may be gone before its colliders; then there is nothing left to remove.
  if (!world) return;
  if (fixture->own_body) {
    world->destroy_body(fixture->body_id);
    return;
  }
  // The body may already have been destroyed, and its fixtures with it, so the stored pointer is
  // used only if the body is still found.
  if (BodyRecord* record = world->find(fixture->body_id)) {
    record->body->DestroyFixture(fixture->fixture);  // ends its contacts at once
    if (update_mass)
      if (auto* owner = body_owner_of(object())) owner->apply_mass();
  }
}

}  // namespace engine
