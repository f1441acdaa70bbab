// The gameplay scene headless: one frame while the autopilot drives the bus
// through the town, and the autopilot's ten levels against their game time.

#include <benchmark/benchmark.h>

#include <chrono>

#include "app/autopilot.h"
#include "engine/core/engine_api.h"
#include "game/frontend/Garage.h"
#include "game/frontend/LevelSelection.h"
#include "tests/support/test_engine.h"

namespace {

const std::filesystem::path kScene = std::filesystem::path(BUSLINE_ASSETS_DIR) / "scenes" / "GameManager.json";

std::unique_ptr<engine::Engine> gameplay_at(int level) {
  game::LevelSelection::levelno = level;
  game::Garage::_index = 0;
  auto e = testing_support::make_test_engine();
  e->add_module(std::make_unique<app::Autopilot>());
  e->load_scene_file_now(kScene);
  return e;
}

// Level 1 from its start control on: 40 s in, the bus is on the road; the
// measured frames drive it on towards the stop.
void BM_GameplayFrameWhileDriving(benchmark::State& state) {
  auto e = gameplay_at(0);
  testing_support::run_until(*e, 40.0);
  for (auto _ : state) e->step_frame(testing_support::kFrame);
}
BENCHMARK(BM_GameplayFrameWhileDriving)->Iterations(1800)->Unit(benchmark::kMicrosecond);

// All ten levels as the autopilot plays them, from the first to the main menu.
void BM_AutopilotTenLevels(benchmark::State& state) {
  for (auto _ : state) {
    game::LevelSelection::levelno = 0;
    game::Garage::_index = 0;
    auto e = testing_support::make_test_engine();
    e->add_module(std::make_unique<app::Autopilot>());
    e->start();
    e->load_scene("GameManager");
    const auto began = std::chrono::steady_clock::now();
    while (!e->quit_requested() && e->time().unscaled_time < 3000.0) e->step_frame(testing_support::kFrame);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    state.counters["game_seconds"] = e->time().unscaled_time;
    state.counters["times_real_time"] = e->time().unscaled_time / wall;
  }
}
BENCHMARK(BM_AutopilotTenLevels)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
