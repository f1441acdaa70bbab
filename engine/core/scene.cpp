/*
 * Owns a scene's root objects, reporting an added root to the engine and resolving paths from the
 * roots down.
 */
#include "engine/core/scene.h"

#include "engine/core/component.h"
#include "engine/core/engine_api.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name, int list_index)
    : engine_(&engine), name_(std::move(name)), list_index_(list_index) {}

Scene::~Scene() = default;

Object& Scene::add_root(std::string name) {
  // No parent is passed, which makes the object a root.
  roots_.push_back(std::make_unique<Object>(*this, std::move(name)));
  engine_->structure_changed();
  return *roots_.back();
}

Object* Scene::find(std::string_view path) const { return find_path(roots_, path); }

}  // namespace engine
