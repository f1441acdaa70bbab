/*
 * Keeps a tree of objects whose world placement is worked out on demand from the local transforms,
 * while the active-in-scene state is stored and pushed down the subtree when a switch changes.
 * Additions and effective switches report to the engine through structure_changed once the tree is
 * up to date. Destroying an object here just marks and queues it, leaving the tree as it is.
 */
#include "engine/core/object.h"

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace engine {

Object::Object(Scene& scene, std::string name, Object* parent)
    : scene_(&scene),
      name_(std::move(name)),
      active_in_scene_(parent == nullptr || parent->active_in_scene_),
      parent_(parent) {}

Object::~Object() = default;

Engine& Object::engine() const { return scene_->engine(); }

std::string Object::path() const {
  std::vector<const std::string*> names;
  std::size_t length = 0;
  for (const Object* o = this; o != nullptr; o = o->parent_) {
    names.push_back(&o->name_);
    length += o->name_.size() + 1;
  }
  std::string path;
  path.reserve(length);
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (!path.empty()) path += '/';
    path += **it;
  }
  return path;
}

void Object::refresh_active_in_scene(bool parent_active) {
  active_in_scene_ = parent_active && active_self_;
  for (const auto& child : children_) child->refresh_active_in_scene(active_in_scene_);
}

void Object::set_active(bool active) {
  if (active_self_ == active) return;
  // A switch under an inactive parent changes active_self_ but not what the scene shows, so the
  // activation notice below is left out for it.
  const bool parent_active = parent_ == nullptr || parent_->active_in_hierarchy();
  active_self_ = active;
  // The subtree is refreshed before the engine hears of the change, so whatever it calls reads the
  // new state.
  refresh_active_in_scene(parent_active);
  engine().structure_changed();
  if (parent_active) engine().object_activation_changed(*this, active);
}

Object* find_path(const std::vector<std::unique_ptr<Object>>& objects, std::string_view path) {
  // For "Canvas/Panel" the head is "Canvas" and "Panel" is looked up among its children; without a
  // slash, substr(0, npos) takes the whole text.
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (const auto& object : objects) {
    if (object->name() != head) continue;
    if (slash == std::string_view::npos) return object.get();
    if (Object* found = find_path(object->children(), path.substr(slash + 1))) return found;
  }
  return nullptr;
}

Object& Object::add_child(std::string name) {
  children_.push_back(std::make_unique<Object>(*scene_, std::move(name), this));
  engine().structure_changed();
  return *children_.back();
}

Vec2 Object::to_world(Vec2 p) const {
  for (const Object* o = this; o != nullptr; o = o->parent_) {
    // Innermost object first, and in each step scale, then rotation, then translation: with scale
    // 2, rotation 90 and position (5, 0), the point (1, 0) becomes (2, 0), (0, 2) and finally (5,
    // 2).
    const Transform& t = o->local_;
    p = rotated({p.x * t.scale.x, p.y * t.scale.y}, t.rotation) + t.position;
  }
  return p;
}

Vec2 Object::position() const { return parent_ ? parent_->to_world(local_.position) : local_.position; }

void Object::set_position(Vec2 world_position) {
  if (parent_ == nullptr) {
    local_.position = world_position;
    return;
  }
  // Undo the parent chain: translate, unrotate, unscale.
  const Vec2 origin = parent_->position();
  const Vec2 s = parent_->world_scale();
  const Vec2 p = rotated(world_position - origin, -parent_->rotation());
  // An axis scaled to zero has no inverse, so its local coordinate becomes 0 instead of infinity
  // or NaN.
  local_.position = {s.x != 0 ? p.x / s.x : 0.0f, s.y != 0 ? p.y / s.y : 0.0f};
}

float Object::rotation() const { return parent_ ? parent_->rotation() + local_.rotation : local_.rotation; }

void Object::set_rotation(float world_degrees) {
  local_.rotation = parent_ ? world_degrees - parent_->rotation() : world_degrees;
}

Vec2 Object::world_scale() const {
  const Vec2 own = local_.scale;
  if (parent_ == nullptr) return own;
  const Vec2 p = parent_->world_scale();
  return {own.x * p.x, own.y * p.y};
}

Component* Object::get_component(std::string_view type_name) const {
  for (const auto& c : components_)
    if (c->type_name_ != nullptr && *c->type_name_ == type_name) return c.get();
  return nullptr;
}

Component& Object::add_component(std::unique_ptr<Component> component) {
  component->object_ = this;
  components_.push_back(std::move(component));
  Component& added = *components_.back();
  engine().structure_changed();
  // The scene file reader sets the type name before adding a component; one without a name gets it
  // here, from the registry or the static fallback.
  if (added.type_name_ == nullptr) {
    static const std::string unregistered = "(unregistered component)";
    const TypeInfo* info = engine().types().find(typeid(added));
    added.type_name_ = info ? &info->name : &unregistered;
  }
  // Added to a running scene: it starts like one switched on now.
  if (scene_->awake() && added.enabled_ && active_in_hierarchy()) {
    added.awake_ = true;
    engine().component_enabled(added);
  }
  return added;
}

void Object::destroy() {
  // A repeated call must not queue the same object twice.
  if (destroy_pending_) return;
  destroy_pending_ = true;
  engine().state_->destroy_queue_.push_back(this);
}

void Object::keep_across_loads() { kept_ = true; }

}  // namespace engine
