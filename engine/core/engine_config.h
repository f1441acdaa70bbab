#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace engine {

class Diagnostics;

struct EngineConfig {
  std::filesystem::path assets_dir = "assets";
  // Folder of the settings store and crash reports.
  std::filesystem::path data_dir;
  // Seconds of each physics step, in scaled game time.
  double fixed_step = 0.02;
  // When set, the scene list must start with this scene and name every one
  // of scenes_loaded_by_name; a list that does not is a SceneLoadError.
  std::string first_scene;
  std::vector<std::string> scenes_loaded_by_name;
  // The run's diagnostics and, through them, its event log, when they must
  // outlive the engine (the executable reports the error that ended a run);
  // null: the engine makes its own.
  Diagnostics* diagnostics = nullptr;
};

}  // namespace engine
