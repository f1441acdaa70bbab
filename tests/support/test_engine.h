#pragma once
// A headless engine for tests: every module and game type, an in-memory
// settings store, frames of 1/60 s.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/engine_api.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/sequence.h"
#include "engine/core/time_tolerance.h"
#include "engine/core/type_registry.h"

namespace testing_support {

constexpr double kFrame = 1.0 / 60.0;

inline std::filesystem::path fixture_scene(const std::string& name) {
  return std::filesystem::path(BUSLINE_TEST_DATA_DIR) / "scenes" / (name + ".json");
}

// data_dir empty: the settings live in memory only.
std::unique_ptr<engine::Engine> make_test_engine(const std::filesystem::path& data_dir = {});

// Loads a scene written in the test: `text` is the JSON of a scene file, read
// as the file `name`.json would be (load errors name that file).
void load_scene_text(engine::Engine& e, std::string_view text, const std::string& name = "fixture");

inline void run_frames(engine::Engine& e, int frames) {
  for (int i = 0; i < frames; ++i) e.step_frame(kFrame);
}

// Runs frames until the unscaled clock reaches `seconds` (to the frame).
inline void run_until(engine::Engine& e, double seconds) {
  while (e.time().unscaled_time + engine::kTimeTolerance < seconds) e.step_frame(kFrame);
}

}  // namespace testing_support
