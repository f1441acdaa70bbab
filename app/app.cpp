#include "app/app.h"

#include <cstdlib>
#include <fstream>
#include <iostream>

#include "app/autopilot.h"
#include "app/autopilot_route.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/event_log.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/platform/assets.h"
#include "engine/storage/settings_store.h"
#include "game/frontend/Garage.h"
#include "game/frontend/LevelSelection.h"
#include "game/game_types.h"
#include "sdk/vehicle/vehicle_types.h"

namespace app {

namespace {

constexpr double kHeadlessFrame = 1.0 / 60.0;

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
  engine.load_scene("GameManager");
}

}  // namespace

std::unique_ptr<engine::Engine> make_engine(const AppOptions& options) {
  engine::EngineConfig config;
  config.assets_dir = options.assets_dir;
  config.data_dir = options.data_dir;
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
  return engine;
}

int run(const AppOptions& options) {
  std::ofstream events_file;
  try {
    auto engine = make_engine(options);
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
    if (!options.headless)
      std::cerr << "busline: the game window is not built yet; running headless (pass --headless to say so)\n";
    if (options.autopilot) engine->add_module(std::make_unique<Autopilot>(options.autopilot_levels));
    engine->start();
    open_gameplay_if_asked(*engine, options);
    run_headless(*engine, options);
    return 0;
  } catch (const engine::StorageError& e) {
    std::cerr << "busline: " << e.what() << '\n';
    return 2;
  } catch (const engine::SceneLoadError& e) {
    std::cerr << "busline: " << e.what() << '\n';
    return 3;
  }
}

}  // namespace app
