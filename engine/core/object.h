#pragma once
// Scene objects: a tree of named, tagged objects with 2D transforms and
// components. An object is active in the scene only when it and every parent
// are switched on.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object_memory.h"

namespace engine {

class Component;
class Engine;
class Scene;

class Object;

// The first object along a path of names ("Canvas/Panel") that starts among
// `objects`: a name that several share is tried in each of them in turn.
Object* find_path(const std::vector<std::unique_ptr<Object>>& objects, std::string_view path);

class Object : public AllocatedIn<SceneMemory::Objects> {
 public:
  Object(Scene& scene, std::string name, Object* parent = nullptr);
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string tag) { tag_ = std::move(tag); }
  // Names from the scene's root joined by '/'.
  std::string path() const;

  // Own switch, and the switch as seen in the scene (every parent on too).
  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_scene_; }
  // Switching notifies the components of every object in this subtree whose
  // active-in-scene state changes, and ends their objects' sequences.
  void set_active(bool active);

  // Hierarchy.
  Object* parent() const { return parent_; }
  Object* first_child() const { return children_.empty() ? nullptr : children_.front().get(); }
  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
  // Relative path below this object, names joined by '/'; nullptr if absent.
  Object* find(std::string_view relative_path) const { return find_path(children_, relative_path); }
  Object& add_child(std::string name);
  Scene& scene() const { return *scene_; }
  Engine& engine() const;

  // Transform: local to the parent, and the world view of it.
  Transform& local() { return local_; }
  const Transform& local() const { return local_; }
  Vec2 position() const;
  void set_position(Vec2 world_position);
  float rotation() const;
  void set_rotation(float world_degrees);
  Vec2 world_scale() const;
  // Maps a point in this object's local space to world space.
  Vec2 to_world(Vec2 local_point) const;

  // Components, in the order they were added.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* get_component() const {
    for (const auto& c : components_)
      if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
    return nullptr;
  }
  template <class T>
  T* find_component_in_children() const;
  Component* get_component(std::string_view type_name) const;
  // Adds a component created by the caller; the engine fills in its owner.
  Component& add_component(std::unique_ptr<Component> component);
  template <class T>
  T& add_component() {
    return static_cast<T&>(add_component(std::make_unique<T>()));
  }

  // Removal happens at the end of the frame.
  void destroy();
  bool destroy_pending() const { return destroy_pending_; }
  // Keeps this root object when another scene replaces the current one.
  void keep_across_loads();
  bool kept_across_loads() const { return kept_; }

 private:
  friend class Engine;
  friend class Scene;
  void refresh_active_in_scene(bool parent_active);

  Scene* scene_;
  std::string name_;
  std::string tag_;
  bool active_self_ = true;
  bool active_in_scene_ = true;  // own switch and every parent's, kept up to date by set_active
  bool destroy_pending_ = false;
  bool kept_ = false;
  Object* parent_ = nullptr;
  Transform local_;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Object::find_component_in_children() const {
  if (auto* found = get_component<T>()) return found;
  for (const auto& child : children_)
    if (auto* found = child->find_component_in_children<T>()) return found;
  return nullptr;
}

}  // namespace engine
