// One physics step of a busy level: moving vehicles among kerbs, cones and
// trigger volumes, with their entries and contacts dispatched.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/engine_api.h"
#include "engine/core/object.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "tests/support/run_game.h"
#include "tests/support/test_engine.h"

namespace {

// `moving` boxes driving round a grid of `statics` kerbs and cones and as
// many trigger volumes.
std::unique_ptr<engine::Engine> make_level(int moving, int statics) {
  nlohmann::json objects = nlohmann::json::array();
  for (int i = 0; i < std::max(moving, statics); ++i) {
    const float x = static_cast<float>(i % 10) * 12.0f;
    const float y = static_cast<float>(i / 10) * 12.0f;
    if (i < moving)
      objects.push_back(
          {{"name", "Car" + std::to_string(i)},
           {"position", {x, y}},
           {"rotation", (i * 37) % 360},
           {"components",
            {{{"type", "RigidBody"}, {"mass", 1000}, {"drag", 0.01}}, {{"type", "BoxCollider"}, {"size", {4.5, 2}}}}}});
    if (i < statics)
      objects.push_back({{"name", "Thing" + std::to_string(i)},
                         {"tag", i % 2 ? "health" : "left"},
                         {"position", {x + 6.0f, y + 6.0f}},
                         {"components", {{{"type", "BoxCollider"}, {"size", {3, 3}}, {"trigger", i % 2 == 0}}}}});
  }
  auto e = testing_support::make_test_engine();
  testing_support::load_scene_text(*e, nlohmann::json{{"objects", objects}}.dump(), "level");
  for (int i = 0; i < moving; ++i) {
    auto* body = e->find("Car" + std::to_string(i))->get_component<engine::RigidBody>();
    body->set_velocity(engine::rotated({8.0f, 0.0f}, static_cast<float>((i * 37) % 360)));
  }
  return e;
}

void BM_PhysicsStep(benchmark::State& state) {
  auto e = make_level(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  auto* world = engine::PhysicsWorld::of(*e);
  for (auto _ : state) world->fixed_step(*e, 0.02);
  state.counters["bodies"] = static_cast<double>(world->body_count());
}
// A crowd of 100 vehicles among 100 statics; one bus in a level of 200.
BENCHMARK(BM_PhysicsStep)->Args({100, 100})->Args({1, 200})->Unit(benchmark::kMicrosecond);

}  // namespace
