#include "app/app.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>

#include "app/autopilot.h"
#include "app/autopilot_route.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "engine/input/input.h"
#include "engine/input/script.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/app_settings.h"
#include "engine/platform/assets.h"
#include "engine/platform/device.h"
#include "engine/render/frame_pacer.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/window.h"
#include "engine/storage/settings_store.h"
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
  return options.run_for && engine.time().unscaled_time + kHeadlessFrame > *options.run_for + 1e-9;
}

void run_headless(engine::Engine& engine, const AppOptions& options) {
  while (!engine.quit_requested()) {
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
// not make presenting wait); without it, at most a few hundred a second.
void run_windowed(engine::Engine& engine, engine::Window& window, const AppOptions& options) {
  const double shortest_frame = options.vsync ? 1.0 / window.refresh_rate() : 1.0 / 240.0;
  engine::FramePacer pacer;
  window.elapsed_seconds();
  double dt = 0.0;
  while (!engine.quit_requested()) {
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

}  // namespace

std::unique_ptr<engine::Engine> make_engine(const AppOptions& options, engine::Window* window) {
  engine::EngineConfig config;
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
  engine->add_module(std::make_unique<engine::PhysicsWorld>());
  sdk::vehicle::register_vehicle_types(engine->types());
  game::register_game_types(engine->types());
  AutopilotRoute::describe(engine->types());
  engine::Input::of(*engine);
  engine->add_module(std::make_unique<engine::AudioSystem>());
  if (window != nullptr) {
    // Links open in the desktop's browser only when a person is at a window.
    engine->device().set_open_urls_for_real(true);
    window->attach(*engine);
    engine->add_module(engine::Renderer::windowed(*engine, *window, options.vsync, options.gpu));
  } else {
    engine->add_module(engine::Renderer::headless(*engine));
  }
  if (options.device_memory_mb) engine->device().set_memory_mb_override(*options.device_memory_mb);
  sdk::install_sdks(*engine,
                    options.ads_config.empty() ? sdk::SdkSettings{} : sdk::read_sdk_settings_file(options.ads_config));
  return engine;
}

int run(const AppOptions& options) {
  std::ofstream events_file;
  try {
    auto script = make_script(options);
    std::unique_ptr<engine::Window> window;
    if (!options.headless)
      window = std::make_unique<engine::Window>("Bus Line", static_cast<int>(engine::kReferenceScreen.x),
                                                static_cast<int>(engine::kReferenceScreen.y));
    auto engine = make_engine(options, window.get());
    if (options.events == "-") {
      engine->events().open(&std::cout);
    } else if (!options.events.empty()) {
      events_file.open(options.events, std::ios::trunc);
      if (!events_file) {
        std::cerr << "busline: cannot write the event log '" << options.events << "'; give a writable file or '-'\n";
        return 2;
      }
      engine->events().open(&events_file);
    }
    if (options.autopilot)
      engine->add_module(std::make_unique<Autopilot>(options.autopilot_levels, !options.level && !options.vehicle));
    engine::InputScript* scripted = script.get();
    if (script) engine->add_module(std::move(script));
    engine->start();
    open_gameplay_if_asked(*engine, options);
    if (window)
      run_windowed(*engine, *window, options);
    else
      run_headless(*engine, options);
    if (scripted != nullptr && !scripted->errors().empty()) {
      std::cerr << "busline: " << scripted->errors().size() << " scripted input line(s) failed\n";
      return 4;
    }
    return 0;
  } catch (const engine::ScriptError& e) {
    std::cerr << "busline: " << e.what() << '\n';
    return 2;
  } catch (const engine::DisplayError& e) {
    std::cerr << "busline: " << e.what() << '\n';
    return 5;
  } catch (const engine::RenderError& e) {
    std::cerr << "busline: " << e.what() << '\n';
    return 5;
  } catch (const engine::StorageError& e) {
    std::cerr << "busline: " << e.what() << '\n';
    return 2;
  } catch (const sdk::SdkSettingsError& e) {
    std::cerr << "busline: " << e.what() << '\n';
    return 2;
  } catch (const engine::SceneLoadError& e) {
    std::cerr << "busline: " << e.what() << '\n';
    return 3;
  } catch (const engine::AppSettingsError& e) {
    std::cerr << "busline: " << e.what() << '\n';
    return 3;
  }
}

}  // namespace app
