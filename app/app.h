#pragma once

#include <memory>

#include "app/options.h"

namespace engine {
class Engine;
}

namespace app {

// Builds the engine with every module and game type, ready to start.
std::unique_ptr<engine::Engine> make_engine(const AppOptions& options);
// Runs the game until it quits or the --run-for time is up; the exit code.
int run(const AppOptions& options);

}  // namespace app
