#include "app/app.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "app/autopilot.h"
#include "engine/animation/animation_types.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/audio_types.h"
#include "engine/core/diagnostics.h"
#include "engine/core/engine_api.h"
#include "engine/core/event_log.h"
#include "engine/core/run_error.h"
#include "engine/core/time_tolerance.h"
#include "engine/glue/glue_types.h"
#include "engine/input/input.h"
#include "engine/input/script.h"
#include "engine/path/path_types.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/app_settings.h"
#include "engine/platform/assets.h"
#include "engine/platform/device.h"
#include "engine/platform/stop_signals.h"
#include "engine/render/display_library_messages.h"
#include "engine/render/display_watch.h"
#include "engine/render/frame_pacer.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/window.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/keyboard_focus.h"
#include "engine/ui/text_entry_link.h"
#include "engine/ui/ui_types.h"
#include "game/foundation/SceneNames.h"
#include "game/frontend/Garage.h"
#include "game/frontend/LevelSelection.h"
#include "game/game_types.h"
#include "sdk/sdk_settings.h"
#include "sdk/vehicle/vehicle_types.h"

namespace app {

namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;
constexpr double kHiddenFrame = 0.1;

bool time_is_up(const engine::Engine& engine, const AppOptions& options) {
  return options.run_for && engine.time().unscaled_time + kHeadlessFrame > *options.run_for + engine::kTimeTolerance;
}

void run_headless(engine::Engine& engine, const AppOptions& options) {
  while (!engine.quit_requested() && engine::stop_signal() == 0) {
    engine.step_frame(kHeadlessFrame);
    if (time_is_up(engine, options)) break;
  }
}

// --level and --vehicle: the process-wide indexes as the level selection and
// the garage would leave them, then the gameplay scene.
void open_gameplay_if_asked(engine::Engine& engine, const AppOptions& options) {
  if (!options.level && !options.vehicle) return;
  game::LevelSelection::levelno = options.level.value_or(0);
  game::Garage::_index = options.vehicle.value_or(0);
  engine.load_scene(game::scenes::GameManager);
}

// Real time: each frame is as long as the last one took. With vsync no frame
// is shorter than the display's refresh (some displays, Xvfb among them, do
// not make presenting wait); without it, the frame cap's.
void run_windowed(engine::Engine& engine, engine::Window& window, const AppOptions& options) {
  const double shortest_frame = options.vsync           ? 1.0 / window.refresh_rate()
                                : options.frame_cap > 0 ? 1.0 / options.frame_cap
                                                        : 0.0;
  engine::FramePacer pacer;
  window.elapsed_seconds();
  double dt = 0.0;
  while (!engine.quit_requested() && engine::stop_signal() == 0 &&
         engine::display_loss() == engine::DisplayLoss::Intact) {
    window.poll_events(engine);
    if (engine.quit_requested()) break;
    engine.step_frame(dt);
    if (options.run_for && engine.time().unscaled_time >= *options.run_for) break;
    // A hidden window draws nothing: ten frames a second keep the ad and
    // consent services' work going while the process mostly sleeps.
    pacer.wait(window.showing() ? shortest_frame : kHiddenFrame);
    dt = window.elapsed_seconds();
  }
}

std::unique_ptr<engine::InputScript> make_script(const AppOptions& options) {
  std::vector<engine::ScriptAction> actions;
  if (!options.script.empty()) actions = engine::read_script_file(options.script);
  for (const auto& [at, file] : options.screenshots) {
    engine::ScriptAction shot;
    shot.time = at;
    shot.kind = engine::ScriptAction::Kind::Screenshot;
    shot.argument = file;
    actions.push_back(shot);
  }
  if (actions.empty()) return nullptr;
  std::stable_sort(actions.begin(), actions.end(),
                   [](const engine::ScriptAction& a, const engine::ScriptAction& b) { return a.time < b.time; });
  return std::make_unique<engine::InputScript>(std::move(actions),
                                               options.script.empty() ? "--screenshot-at" : options.script.string());
}

// The event log's file ('-': standard output), opened before anything else
// so that every line of the run reaches it.
void open_event_log(const AppOptions& options, engine::EventLog& events, std::ofstream& file) {
  if (options.events.empty()) return;
  if (options.events == "-") {
    events.open(&std::cout);
    return;
  }
  std::error_code ec;
  if (std::filesystem::is_directory(options.events, ec))
    throw engine::RunError("the event log '" + options.events + "' is a folder; give a file or '-'",
                           engine::kExitUsage);
  file.open(options.events, std::ios::trunc);
  if (!file)
    throw engine::RunError("cannot write the event log '" + options.events + "'; give a writable file or '-'",
                           engine::kExitUsage);
  events.open(&file);
}

// A log that stops taking lines says so once; the run goes on and ends with
// kExitUsage.
void report_event_log_failure(const AppOptions& options, engine::EventLog& events, engine::Diagnostics& diagnostics) {
  events.on_write_failure([&options, &diagnostics](const std::string& reason) {
    diagnostics.report("cannot write the event log '" + options.events + "' (" + reason +
                       "); the rest of the run is not logged and it ends with exit code 2");
  });
}

// Each engine module's component types, then the packages' and the game's.
void register_types(engine::TypeRegistry& types) {
  engine::register_glue_types(types);
  engine::register_ui_types(types);
  engine::register_audio_types(types);
  engine::register_render_types(types);
  engine::register_physics_types(types);
  engine::register_animation_types(types);
  engine::register_path_types(types);
  sdk::vehicle::register_vehicle_types(types);
  game::register_game_types(types);
}

}  // namespace

std::unique_ptr<engine::Engine> make_engine(const AppOptions& options, engine::Window* window,
                                            engine::Diagnostics* diagnostics) {
  engine::EngineConfig config;
  config.diagnostics = diagnostics;
  config.assets_dir = options.assets_dir;
  config.data_dir = options.data_dir;
  config.first_scene = game::scenes::Splash;
  config.scenes_loaded_by_name.assign(game::scenes::LoadedByName.begin(), game::scenes::LoadedByName.end());
  if (options.headless) {
    // No window and no real sound device, whatever the desktop has.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  engine::set_assets_dir(options.assets_dir);
  auto engine = std::make_unique<engine::Engine>(config);
  register_types(engine->types());
  engine->add_module(std::make_unique<engine::PhysicsWorld>());
  engine::Input::of(*engine);
  engine::KeyboardFocus::of(*engine);
  engine::TextEntryLink::of(*engine);
  engine->add_module(std::make_unique<engine::AudioSystem>(engine->diagnostics()));
  if (window != nullptr) {
    // Links open in the desktop's browser only when a person is at a window.
    engine->device().set_open_urls_for_real(true);
    // The renderer first: a graphics-library renderer remakes the window, and
    // a shown window would hide and show again, which reads as the app going
    // to the background and back at the first frame.
    engine->add_module(engine::Renderer::windowed(*engine, *window, options.vsync, options.gpu));
    window->attach(*engine);
  } else {
    engine->add_module(engine::Renderer::headless(*engine));
  }
  if (options.device_memory_mb) engine->device().set_memory_mb_override(*options.device_memory_mb);
  sdk::install_sdks(*engine,
                    options.ads_config.empty() ? sdk::SdkSettings{} : sdk::read_sdk_settings_file(options.ads_config));
  return engine;
}

int run(const AppOptions& options) {
  const engine::StopSignals stop_signals;
  engine::EventLog events;
  engine::Diagnostics diagnostics(events);
  std::ofstream events_file;
  try {
    open_event_log(options, events, events_file);
    report_event_log_failure(options, events, diagnostics);
    auto script = make_script(options);
    std::unique_ptr<engine::DisplayLibraryMessages> display_library_messages;
    std::unique_ptr<engine::Window> window;
    if (!options.headless) {
      display_library_messages = std::make_unique<engine::DisplayLibraryMessages>(diagnostics);
      window = std::make_unique<engine::Window>("Bus Line", static_cast<int>(engine::kReferenceScreen.x),
                                                static_cast<int>(engine::kReferenceScreen.y));
    }
    auto engine = make_engine(options, window.get(), &diagnostics);
    Autopilot* autopilot = nullptr;
    if (options.autopilot) {
      auto module = std::make_unique<Autopilot>(options.autopilot_levels, !options.level && !options.vehicle);
      autopilot = module.get();
      engine->add_module(std::move(module));
    }
    engine::InputScript* scripted = script.get();
    if (script) engine->add_module(std::move(script));
    engine->start();
    open_gameplay_if_asked(*engine, options);
    if (window)
      run_windowed(*engine, *window, options);
    else
      run_headless(*engine, options);
    int code = engine::kExitClean;
    if (scripted != nullptr && !scripted->errors().empty()) {
      diagnostics.report(std::to_string(scripted->errors().size()) + " scripted input line(s) failed");
      code = engine::kExitScriptLinesFailed;
    }
    if (autopilot != nullptr && autopilot->stuck()) code = engine::kExitAutopilotStuck;
    if (events.failed() && code == engine::kExitClean) code = engine::kExitUsage;
    // The window gone from outside ends the run as closing it would; the
    // display itself gone, as no display does.
    switch (engine::display_loss()) {
      case engine::DisplayLoss::Intact:
        break;
      case engine::DisplayLoss::WindowDestroyed:
        diagnostics.report(
            "the game window was destroyed by another program; the game stopped, what was saved is kept");
        break;
      case engine::DisplayLoss::DisplayGone:
        diagnostics.report("the connection to the display was lost; the game stopped, what was saved is kept");
        code = engine::kExitNoDisplay;
        break;
    }
    if (const int signal = engine::stop_signal(); signal != 0) {
      diagnostics.report(std::string("stopped by ") + engine::stop_signal_name(signal));
      code = engine::kExitSignalBase + signal;
    }
    return code;
  } catch (const engine::RunError& e) {
    diagnostics.report(e.what());
    return e.exit_code();
  } catch (const std::exception& e) {
    // Not one of the run's known ends: a crash, which crash reporting (once
    // on) records on its way out.
    diagnostics.report(std::string("unexpected error: ") + e.what());
    throw;
  }
}

}  // namespace app
