#pragma once

#include <memory>

#include "app/options.h"

namespace engine {
class Diagnostics;
class Engine;
class Window;
}  // namespace engine

namespace app {

// Builds the engine with every module and game type, ready to start. It
// draws into the window when one is given, else off-screen (headless).
// With diagnostics, the engine reports through them and their event log.
std::unique_ptr<engine::Engine> make_engine(const AppOptions& options, engine::Window* window = nullptr,
                                            engine::Diagnostics* diagnostics = nullptr);
// Runs the game until it quits or the --run-for time is up; the exit code.
int run(const AppOptions& options);

}  // namespace app
