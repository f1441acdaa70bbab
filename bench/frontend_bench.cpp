// The four front-end screens (profile, main menu, garage, level selection) at
// 1280x720: each frame drawn by the engine's software renderer, side by side
// with the same shapes drawn with SDL directly, frame for frame in one loop so
// that both see the same machine; and each screen's scene file read and built.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>

#include "app/app.h"
#include "bench/sdl_direct.h"
#include "engine/core/engine.h"
#include "engine/render/renderer.h"
#include "tests/support/run_game.h"
#include "tests/support/test_engine.h"

namespace {

// Banners fill and full-screen ads do not (they would cover the screen); no
// consent form, so the screen is what a returning player sees.
std::filesystem::path ads_settings() {
  static const auto file = [] {
    const auto f = testing_support::fresh_folder("frontend_bench") / "ads.json";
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

double seconds_since(std::chrono::steady_clock::time_point& mark) {
  const auto now = std::chrono::steady_clock::now();
  const double s = std::chrono::duration<double>(now - mark).count();
  mark = now;
  return s;
}

// Times the engine's frame (its update and its drawing); the two SDL-direct
// baselines draw right after it, in the same iteration, and are reported as
// counters: `direct_ms` blends only what is translucent, `blend_all_ms` blends
// every draw; `ratio` and `ratio_blend_all` are the engine's time over theirs.
void BM_FrontEndScreenFrame(benchmark::State& state, const char* scene) {
  auto e = screen_engine(scene);
  auto* renderer = e->module<engine::Renderer>();
  renderer->draw();  // reads its pictures and makes its text textures, as the baseline does beforehand
  bench::Direct direct(bench::Direct::Blending::WhereTranslucent);
  bench::Direct blend_all(bench::Direct::Blending::Everything);
  bench::describe_frame(*e, direct);
  bench::describe_frame(*e, blend_all);
  double engine_s = 0, direct_s = 0, blend_all_s = 0;
  for (auto _ : state) {
    auto mark = std::chrono::steady_clock::now();
    e->step_frame(testing_support::kFrame);
    renderer->draw();
    const double frame_s = seconds_since(mark);
    direct.frame();
    direct_s += seconds_since(mark);
    blend_all.frame();
    blend_all_s += seconds_since(mark);
    engine_s += frame_s;
    state.SetIterationTime(frame_s);
  }
  const double frames = static_cast<double>(state.iterations());
  state.counters["direct_ms"] = direct_s / frames * 1e3;
  state.counters["blend_all_ms"] = blend_all_s / frames * 1e3;
  state.counters["ratio"] = engine_s / direct_s;
  state.counters["ratio_blend_all"] = engine_s / blend_all_s;
}
BENCHMARK_CAPTURE(BM_FrontEndScreenFrame, UserProfile, "UserProfile")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrontEndScreenFrame, MainMenu, "MainMenu")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrontEndScreenFrame, Garage, "Garage")->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FrontEndScreenFrame, LevelSelection, "LevelSelection")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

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
