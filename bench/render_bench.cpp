// One headless frame drawn at 1280x720 with SDL's software renderer: the
// splash (with the consent form of a first run over it), a screen of 500 UI
// elements and a gameplay frame, each side by side with the same SDL calls
// made directly (bench/sdl_direct.h): the benchmark's time is the engine's
// frame, the counters give the baselines and the ratios. The front-end
// screens are measured the same way in bench/frontend_bench.cpp.

#include <benchmark/benchmark.h>

#include <cmath>

#include "app/autopilot.h"
#include "bench/sdl_direct.h"
#include "engine/core/object.h"
#include "engine/render/camera.h"
#include "engine/render/particle_emitter.h"
#include "engine/render/renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/picture.h"
#include "game/frontend/Garage.h"
#include "game/frontend/LevelSelection.h"
#include "game/gameplay/GameManager.h"
#include "tests/support/driving_engine.h"
#include "tests/support/test_engine.h"

namespace {

// --- The frames -------------------------------------------------------------------

std::unique_ptr<engine::Engine> splash_engine() {
  auto e = testing_support::make_test_engine();
  e->start();
  testing_support::run_until(*e, 3.0);  // the tagline is typed out
  e->set_time_scale(0.0);               // and the splash stays
  return e;
}

std::unique_ptr<engine::Engine> crowded_engine() {
  auto e = testing_support::make_test_engine();
  e->load_scene_file_now(testing_support::fixture_scene("empty"));
  engine::Object& canvas = e->active_scene().add_root("Canvas");
  for (int i = 0; i < 500; ++i) {
    engine::Object& o = canvas.add_child("Item" + std::to_string(i));
    const float x = static_cast<float>(20 + (i % 20) * 62);
    const float y = static_cast<float>(20 + (i / 20) * 27);
    engine::UiElement* w = nullptr;
    if (i % 5 == 0) {
      auto& label = o.add_component<engine::Label>();
      label.set_text("Row " + std::to_string(i / 20));
      label.font_size = 14;
      w = &label;
    } else if (i % 5 == 1) {
      auto& button = o.add_component<engine::Button>();
      button.text = "Go";
      button.font_size = 14;
      button.color = {40, 120, 200, 255};
      w = &button;
    } else {
      auto& picture = o.add_component<engine::Picture>();
      picture.color = {static_cast<std::uint8_t>(i % 255), 140, 90, 255};
      w = &picture;
    }
    w->anchor_point = {0, 0};
    w->offset = {x, y};
    w->size = {60, 25};
  }
  testing_support::run_frames(*e, 1);
  return e;
}

std::unique_ptr<engine::Engine> gameplay_engine() { return testing_support::level_one_driving_engine(); }

// --- The rows ---------------------------------------------------------------------------

using MakeEngine = std::unique_ptr<engine::Engine> (*)();

void engine_frame(benchmark::State& state, MakeEngine make) {
  auto e = make();
  bench::side_by_side(state, *e);
}

const bool kRegistered = [] {
  const std::pair<const char*, MakeEngine> frames[] = {{"BM_EngineSplashFrame", splash_engine},
                                                       {"BM_EngineFiveHundredWidgetsFrame", crowded_engine},
                                                       {"BM_EngineGameplayFrame", gameplay_engine}};
  for (const auto& [name, make] : frames)
    benchmark::RegisterBenchmark(name, engine_frame, make)->UseManualTime()->Unit(benchmark::kMillisecond);
  return true;
}();

// Draws a frame an iteration from a camera over the gameplay scene moving
// 20 m/s at 60 frames a second, back and forth over 200 m from the bus.
void drive_view(benchmark::State& state, engine::Engine& e, engine::Renderer& renderer) {
  engine::Object& eye = e.active_scene().add_root("BenchCamera");
  auto& cam = eye.add_component<engine::Camera>();
  cam.depth = 1000;
  cam.zoom = 14.0f;
  const engine::Vec2 start = e.find("Buses/CityBus")->position();
  int step = 0;
  for (auto _ : state) {
    const float along = static_cast<float>(step++ % 600) / 3.0f;
    eye.set_position(start + engine::Vec2{along, 0.0f});
    renderer.draw();
  }
}

// The drawn gameplay frame as the view moves along the road, a few pixels a
// frame as when driving: the still world drawn every frame (0), from its
// kept squares (1), the way measured cheaper (2), and from the squares
// copied into the frame by SDL's blit rather than by the engine (3).
void BM_GameplayFrameDriving(benchmark::State& state) {
  auto e = gameplay_engine();
  auto* renderer = e->module<engine::Renderer>();
  renderer->draw_in_window_format();
  const engine::Renderer::StillWorld ways[] = {engine::Renderer::StillWorld::Off, engine::Renderer::StillWorld::Always,
                                               engine::Renderer::StillWorld::Measured,
                                               engine::Renderer::StillWorld::Always};
  renderer->set_still_world(ways[state.range(0)]);
  if (state.range(0) == 3) renderer->set_square_copies(engine::Renderer::SquareCopies::Sdl);
  drive_view(state, *e, *renderer);
}
BENCHMARK(BM_GameplayFrameDriving)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The drawn driving frame as above (the still world the way measured
// cheaper) with its translucent fills and blended copies blended by SDL (0)
// and by the engine's own routines (1): the same pixels.
void BM_GameplayFrameDrivingBlends(benchmark::State& state) {
  auto e = gameplay_engine();
  auto* renderer = e->module<engine::Renderer>();
  renderer->draw_in_window_format();
  renderer->set_blends_by_sdl(state.range(0) == 0);
  drive_view(state, *e, *renderer);
}
BENCHMARK(BM_GameplayFrameDrivingBlends)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A frame of the steering wheel as the gameplay screen draws it (210 px,
// tinted, see-through) over a plain background: without it (0), held still
// (1), and turning as a player steers left and right, about two seconds a
// swing, never twice quite the same (2). The wheel's own cost is a row's
// difference from the first.
void BM_SteeringWheelFrame(benchmark::State& state) {
  auto e = testing_support::make_test_engine();
  e->load_scene_file_now(testing_support::fixture_scene("empty"));
  engine::Object& canvas = e->active_scene().add_root("Canvas");
  auto& background = canvas.add_child("Background").add_component<engine::Picture>();
  background.anchor_point = {0, 0};
  background.size = {1280, 720};
  background.color = {60, 90, 70, 255};
  auto& wheel = canvas.add_child("Wheel").add_component<engine::Picture>();
  wheel.anchor_point = {0, 0};
  wheel.offset = {40, 480};
  wheel.size = {210, 210};
  wheel.image = "steering_wheel.png";
  wheel.color = {0xec, 0xef, 0xf1, 0xee};
  wheel.set_enabled(state.range(0) > 0);
  testing_support::run_frames(*e, 1);
  auto* renderer = e->module<engine::Renderer>();
  renderer->draw_in_window_format();
  int step = 0;
  for (auto _ : state) {
    const float t = static_cast<float>(step++) / 60.0f;
    if (state.range(0) == 2) wheel.rotation = 100.0f * std::sin(t * 3.1f) + 20.0f * std::sin(t * 7.3f);
    renderer->draw();
  }
}
BENCHMARK(BM_SteeringWheelFrame)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The drawn gameplay frame with the minimap and the rear-view mirror (1) and
// without them (0): the two insets' cost as a ratio of the two rows.
void BM_GameplayFrameInsets(benchmark::State& state) {
  auto e = gameplay_engine();
  auto& gm = *e->find("GameManager")->get_component<game::GameManager>();
  if (state.range(0) == 1) {
    gm.mroron();
  } else {
    gm.mroroff();
    e->find("MapCamera")->set_active(false);
  }
  e->step_frame(testing_support::kFrame);
  auto* renderer = e->module<engine::Renderer>();
  renderer->draw_in_window_format();
  for (auto _ : state) renderer->draw();
}
BENCHMARK(BM_GameplayFrameInsets)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The drawn gameplay frame with no particles (0) and with the busiest
// moment of the effects (1): a hit's sparks, dust off the road, coins in
// flight and two fireworks bursting, held still: their cost as the rows' difference.
void BM_GameplayFrameEffects(benchmark::State& state) {
  auto e = gameplay_engine();
  if (state.range(0) == 1) {
    const engine::Vec2 bus = e->find("Buses/CityBus")->position();
    auto emitter = [&](const char* path) { return e->find(path)->get_component<engine::ParticleEmitter>(); };
    emitter("Effects/Sparks")->burst_at(bus + engine::Vec2{5, 0});
    emitter("Effects/Coins")->fly({640, 360}, {980, 90});
    auto* dust = emitter("Effects/Dust");
    dust->object().set_position(bus - engine::Vec2{5, 0});
    dust->emitting = true;
    e->find("Canvas/Fireworks/Firework0")->set_active(true);
    e->find("Canvas/Fireworks/Firework3")->set_active(true);
  }
  // Both rows move on the same frames, so only the particles differ.
  e->set_time_scale(1.0);
  testing_support::run_frames(*e, 10);
  e->set_time_scale(0.0);
  e->step_frame(testing_support::kFrame);
  auto* renderer = e->module<engine::Renderer>();
  for (auto _ : state) renderer->draw();
}
BENCHMARK(BM_GameplayFrameEffects)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A scripted screenshot headless: the gameplay frame drawn and saved as a PNG.
void BM_PhotographedGameplayFrame(benchmark::State& state) {
  auto e = gameplay_engine();
  auto* renderer = e->module<engine::Renderer>();
  renderer->draw_in_window_format();
  const auto file = std::filesystem::temp_directory_path() / "busline_bench_frame.png";
  for (auto _ : state) {
    e->step_frame(testing_support::kFrame);
    renderer->save_screenshot(file);
  }
  state.counters["file_kb"] = static_cast<double>(std::filesystem::file_size(file)) / 1024.0;
  std::filesystem::remove(file);
}
BENCHMARK(BM_PhotographedGameplayFrame)->Unit(benchmark::kMillisecond);

}  // namespace
