#pragma once
// A scene: the root objects of one loaded screen or level container.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Engine;
namespace detail {
class SceneFileReader;
}

class Scene {
 public:
  Scene(Engine& engine, std::string name, int list_index);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  // Position in the scene list; -1 for the scene of objects kept across loads.
  int list_index() const { return list_index_; }
  Engine& engine() const { return *engine_; }
  // True once the engine has switched its objects on.
  bool awake() const { return awake_; }

  const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
  Object& add_root(std::string name);
  // Absolute path from the scene's root, names joined by '/'; nullptr if absent.
  Object* find(std::string_view path) const;

  // Calls f on every object of the scene, parents before children.
  template <class F>
  void for_each_object(F&& f) const {
    for (const auto& root : roots_) visit(*root, f);
  }

 private:
  friend class Engine;
  friend class detail::SceneFileReader;
  template <class F>
  static void visit(Object& o, F& f) {
    f(o);
    for (std::size_t i = 0; i < o.children().size(); ++i) visit(*o.children()[i], f);
  }

  Engine* engine_;
  std::string name_;
  int list_index_;
  bool awake_ = false;
  std::vector<std::unique_ptr<Object>> roots_;
  // From the reader of a scene file until the scene wakes: the components of
  // its active objects, parents first.
  std::optional<std::vector<Component*>> waking_;
};

}  // namespace engine
