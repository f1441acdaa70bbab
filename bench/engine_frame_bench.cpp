// The cost of one frame of the engine core: walking a scene of many objects,
// resuming waiting sequences and counting down delayed calls.

#include <benchmark/benchmark.h>

#include "engine/core/engine.h"
#include "tests/support/test_engine.h"

namespace {

class Ticker : public engine::Component {
 public:
  void on_update() override { ++ticks; }
  void Tick() { ++ticks; }
  engine::Sequence Loop() {
    for (;;) co_await engine::wait_seconds(0.5);
  }
  long ticks = 0;
};

std::unique_ptr<engine::Engine> make_scene(int objects) {
  auto e = testing_support::make_test_engine();
  e->types().add<Ticker>("Ticker").operation("Tick", &Ticker::Tick);
  e->load_scene_file_now(testing_support::fixture_scene("empty"));
  engine::Object& root = e->active_scene().add_root("Root");
  for (int i = 0; i < objects; ++i) {
    engine::Object& o = root.add_child("Item" + std::to_string(i));
    auto& t = o.add_component<Ticker>();
    t.start_sequence(t.Loop());
    t.invoke("Tick", 1000.0);
  }
  return e;
}

void BM_FrameWithObjects(benchmark::State& state) {
  auto e = make_scene(static_cast<int>(state.range(0)));
  for (auto _ : state) e->step_frame(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithObjects)->Arg(100)->Arg(1000)->Arg(5000);

}  // namespace
