#pragma once
// A small yard for the physics tests: a bus, a "Pick" stop volume, a cone
// tagged "health" and a parked kinematic car, each with a Recorder that
// notes what touched it.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine_api.h"
#include "engine/core/type_registry.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "tests/support/test_engine.h"

namespace physics_test {

class Recorder : public engine::Component {
 public:
  void on_trigger_enter(engine::Object& other) override {
    entries.push_back(other.tag());
    if (on_entry) on_entry(other);
  }
  void on_contact(engine::Object& other) override {
    contacts.push_back(other.tag());
    if (on_touch) on_touch(other);
  }
  std::vector<std::string> entries;
  std::vector<std::string> contacts;
  std::function<void(engine::Object&)> on_entry;
  std::function<void(engine::Object&)> on_touch;

  static void describe(engine::TypeRegistry& types) { types.add<Recorder>("Recorder"); }
};

inline std::unique_ptr<engine::Engine> make_yard_engine() {
  auto e = testing_support::make_test_engine();
  if (engine::PhysicsWorld::of(*e) == nullptr) e->add_module(std::make_unique<engine::PhysicsWorld>());
  Recorder::describe(e->types());
  e->load_scene_file_now(testing_support::fixture_scene("physics_yard"));
  return e;
}

inline engine::Object& object(engine::Engine& e, const std::string& path) { return *e.find(path); }
inline Recorder& recorder(engine::Engine& e, const std::string& path) {
  return *object(e, path).get_component<Recorder>();
}
inline engine::RigidBody& body(engine::Engine& e, const std::string& path) {
  return *object(e, path).get_component<engine::RigidBody>();
}

}  // namespace physics_test
