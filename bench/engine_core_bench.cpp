// The engine core's hot paths: one headless frame of a large scene, many
// waiting sequences, reading a large scene file (each at a few sizes: the cost
// should grow in step with the objects).

#include <benchmark/benchmark.h>

#include <fstream>

#include "engine/core/component.h"
#include "engine/core/engine_api.h"
#include "engine/core/object.h"
#include "engine/core/scene_file.h"
#include "engine/core/sequence.h"
#include "engine/core/type_registry.h"
#include "tests/support/run_game.h"
#include "tests/support/test_engine.h"

namespace {

// A per-frame component that does nothing: what the engine itself costs.
class Idle : public engine::Component {
 public:
  void on_update() override {}
  engine::Sequence Wait() { co_await engine::wait_seconds(1e9); }
  static void describe(engine::TypeRegistry& types) { types.add<Idle>("Idle"); }
};

// Writes a scene file of `count` objects under a few parents, each with an
// Idle component.
std::filesystem::path write_scene(int count) {
  static const testing_support::TempFolder dir("bench");
  const auto file = dir / ("objects" + std::to_string(count) + ".json");
  std::ofstream out(file);
  out << "{\"objects\": [";
  const int groups = 10;
  for (int g = 0; g < groups; ++g) {
    out << (g ? "," : "") << "{\"name\": \"Group" << g << "\", \"children\": [";
    for (int i = 0; i < count / groups; ++i)
      out << (i ? "," : "") << "{\"name\": \"Item" << i << "\", \"position\": [" << i << ", " << g
          << "], \"components\": [{\"type\": \"Idle\"}]}";
    out << "]}";
  }
  out << "]}";
  return file;
}

std::unique_ptr<engine::Engine> engine_with_scene(int count) {
  auto e = testing_support::make_test_engine();
  Idle::describe(e->types());
  e->load_scene_file_now(write_scene(count));
  e->step_frame(testing_support::kFrame);  // starts every component
  return e;
}

void BM_FrameOfIdleObjects(benchmark::State& state) {
  auto e = engine_with_scene(static_cast<int>(state.range(0)));
  for (auto _ : state) e->step_frame(testing_support::kFrame);
}
BENCHMARK(BM_FrameOfIdleObjects)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_FrameWithWaitingSequences(benchmark::State& state) {
  auto e = engine_with_scene(1000);
  auto& idle = *e->find("Group0/Item0")->get_component<Idle>();
  for (int i = 0; i < state.range(0); ++i) idle.start_sequence(idle.Wait());
  for (auto _ : state) e->step_frame(testing_support::kFrame);
  state.counters["sequences"] = static_cast<double>(e->running_sequences());
}
BENCHMARK(BM_FrameWithWaitingSequences)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_ReadSceneFile(benchmark::State& state) {
  auto e = testing_support::make_test_engine();
  Idle::describe(e->types());
  const auto file = write_scene(static_cast<int>(state.range(0)));
  for (auto _ : state) e->load_scene_file_now(file);
}
BENCHMARK(BM_ReadSceneFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same file's JSON alone, without the objects: the reader's own share.
void BM_ParseSceneJson(benchmark::State& state) {
  const auto file = write_scene(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(engine::read_scene_json(file, "cannot open the benchmark scene"));
}
BENCHMARK(BM_ParseSceneJson)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The gameplay scene read in place of itself, as a restart or the next level
// does: the scene going has run a frame (untimed), as one always has in play.
void BM_ReadGameplayScene(benchmark::State& state) {
  auto e = testing_support::make_test_engine();
  const auto file = std::filesystem::path(BUSLINE_ASSETS_DIR) / "scenes" / "GameManager.json";
  for (auto _ : state) {
    e->load_scene_file_now(file);
    state.PauseTiming();
    e->step_frame(testing_support::kFrame);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ReadGameplayScene)->Unit(benchmark::kMillisecond);

// The first gameplay scene of a run: nothing read before it (its sounds
// decoded, its scene file read and built), as after the level selection.
void BM_FirstGameplaySceneLoad(benchmark::State& state) {
  const auto file = std::filesystem::path(BUSLINE_ASSETS_DIR) / "scenes" / "GameManager.json";
  for (auto _ : state) {
    state.PauseTiming();
    auto e = testing_support::make_test_engine();
    state.ResumeTiming();
    e->load_scene_file_now(file);
    state.PauseTiming();
    e.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstGameplaySceneLoad)->Unit(benchmark::kMillisecond);

}  // namespace
