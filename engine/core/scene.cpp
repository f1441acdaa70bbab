#include "engine/core/scene.h"

#include "engine/core/component.h"
#include "engine/core/engine.h"

namespace engine {

Scene::Scene(Engine& engine, std::string name, int list_index)
    : engine_(&engine), name_(std::move(name)), list_index_(list_index) {}

Scene::~Scene() = default;

Object& Scene::add_root(std::string name) {
  roots_.push_back(std::make_unique<Object>(*this, std::move(name)));
  engine_->structure_changed();
  return *roots_.back();
}

Object* Scene::find(std::string_view path) const {
  const auto slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (const auto& root : roots_) {
    if (root->name() != head) continue;
    if (slash == std::string_view::npos) return root.get();
    if (Object* found = root->find(path.substr(slash + 1))) return found;
  }
  return nullptr;
}

}  // namespace engine
