// The four front-end screens (profile, main menu, garage, level selection) at
// 1280x720: each frame drawn by the engine's software renderer, side by side
// with the same shapes drawn with SDL directly, frame for frame in one loop so
// that both see the same machine; and each screen's scene file read and built.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "app/app.h"
#include "bench/sdl_direct.h"
#include "engine/core/engine_api.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "tests/support/run_game.h"
#include "tests/support/test_engine.h"

namespace {

// Banners fill and full-screen ads do not (they would cover the screen); no
// consent form, so the screen is what a returning player sees.
std::filesystem::path ads_settings() {
  static const testing_support::TempFolder folder("frontend_bench");
  static const auto file = [] {
    const auto f = folder / "ads.json";
    std::ofstream(f) << R"({"consent": {"form": "not_required"},
      "fill_rate": {"banner": 1, "interstitial": 0, "rewarded_interstitial": 0, "rewarded": 0, "app_open": 1}})";
    return f;
  }();
  return file;
}

std::unique_ptr<engine::Engine> started_engine() {
  app::AppOptions options;
  options.headless = true;
  options.assets_dir = BUSLINE_ASSETS_DIR;
  options.ads_config = ads_settings();
  auto e = app::make_engine(options);
  e->start();
  testing_support::run_until(*e, 6.5);  // past the splash: the ad service lives on
  return e;
}

// The screen a second after it was loaded (started, its banners in), held
// there: game time stands still, so every measured frame draws the same picture.
std::unique_ptr<engine::Engine> screen_engine(const char* scene) {
  auto e = started_engine();
  e->load_scene(scene);
  testing_support::run_until(*e, e->time().unscaled_time + 1.0);
  e->set_time_scale(0.0);
  return e;
}

// The engine's frame against the same SDL calls made directly (bench/sdl_direct.h).
void BM_FrontEndScreenFrame(benchmark::State& state, const char* scene) {
  auto e = screen_engine(scene);
  bench::side_by_side(state, *e);
}
BENCHMARK_CAPTURE(BM_FrontEndScreenFrame, UserProfile, "UserProfile")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrontEndScreenFrame, MainMenu, "MainMenu")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrontEndScreenFrame, Garage, "Garage")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrontEndScreenFrame, LevelSelection, "LevelSelection")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// A screen where nothing moves, in a real window (an X display: run it
// alone under Xvfb, `busline_bench --benchmark_filter=StillScreen`): a
// window frame's work without its wait for the next frame: the window's
// events, the engine's frame, the frame found equal to the last and nothing
// presented; game time goes on as in the game. /0: frame after frame;
// /1: with a frame's wait between them as in the game (the wait itself not
// measured), when the frame's memory is no longer in the caches: several
// times the cost. Headless benchmarks before it in the same process leave
// SDL on its dummy driver: then it says so and measures nothing.
void BM_StillScreenFrame(benchmark::State& state, const char* scene) {
  unsetenv("SDL_VIDEODRIVER");
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("no X display: run under xvfb-run");
    return;
  }
  engine::Window window("Bus Line", 1280, 720);
  if (std::string(SDL_GetCurrentVideoDriver()) != "x11") {
    state.SkipWithError("SDL is on another driver than x11: run this benchmark alone");
    return;
  }
  app::AppOptions options;
  options.assets_dir = BUSLINE_ASSETS_DIR;
  options.ads_config = ads_settings();
  const testing_support::TempFolder data("still_screen_bench");
  options.data_dir = data / "data";
  auto e = app::make_engine(options, &window);
  e->start();
  auto frame = [&] {
    window.poll_events(*e);
    e->step_frame(1.0 / 60.0);
  };
  while (e->time().unscaled_time < 6.5) frame();  // past the splash
  e->load_scene(scene);
  const double loaded = e->time().unscaled_time;
  while (e->time().unscaled_time < loaded + 1.0) frame();
  auto* renderer = e->module<engine::Renderer>();
  const long long kept = renderer->frames_kept();
  for (auto _ : state) {
    frame();
    if (state.range(0) == 1) {
      state.PauseTiming();
      std::this_thread::sleep_for(std::chrono::microseconds(16667));
      state.ResumeTiming();
    }
  }
  if (renderer->frames_kept() - kept < state.iterations())
    state.SkipWithError("some frames were drawn: the screen is not still");
}
void still_screens(benchmark::internal::Benchmark* b) {
  b->Arg(0)->Arg(1)->Iterations(240)->Unit(benchmark::kMicrosecond);
}
BENCHMARK_CAPTURE(BM_StillScreenFrame, UserProfile, "UserProfile")->Apply(still_screens);
BENCHMARK_CAPTURE(BM_StillScreenFrame, MainMenu, "MainMenu")->Apply(still_screens);
BENCHMARK_CAPTURE(BM_StillScreenFrame, Garage, "Garage")->Apply(still_screens);
BENCHMARK_CAPTURE(BM_StillScreenFrame, LevelSelection, "LevelSelection")->Apply(still_screens);

// The scene file read and built in place of itself, as a player going back
// and forth between the screens loads it.
void BM_ReadFrontEndScene(benchmark::State& state, const char* scene) {
  auto e = started_engine();
  const auto file = std::filesystem::path(BUSLINE_ASSETS_DIR) / "scenes" / (std::string(scene) + ".json");
  for (auto _ : state) e->load_scene_file_now(file);
  state.counters["file_kb"] = static_cast<double>(std::filesystem::file_size(file)) / 1024.0;
}
BENCHMARK_CAPTURE(BM_ReadFrontEndScene, UserProfile, "UserProfile")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadFrontEndScene, MainMenu, "MainMenu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadFrontEndScene, Garage, "Garage")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadFrontEndScene, LevelSelection, "LevelSelection")->Unit(benchmark::kMillisecond);

}  // namespace
