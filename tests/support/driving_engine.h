#pragma once
// The gameplay scene 40 s into level 1 as the autopilot drives it: the bus on
// the road, the town around it, the HUD and the driving controls. Game time
// is held, so every frame drawn from it shows the same picture.

#include <filesystem>
#include <memory>

#include "app/autopilot.h"
#include "game/frontend/Garage.h"
#include "game/frontend/LevelSelection.h"
#include "tests/support/test_engine.h"

namespace testing_support {

inline std::unique_ptr<engine::Engine> level_one_driving_engine() {
  game::LevelSelection::levelno = 0;
  game::Garage::_index = 0;
  auto e = make_test_engine();
  e->add_module(std::make_unique<app::Autopilot>());
  e->load_scene_file_now(std::filesystem::path(BUSLINE_ASSETS_DIR) / "scenes" / "GameManager.json");
  run_until(*e, 40.0);
  e->set_time_scale(0.0);
  return e;
}

}  // namespace testing_support
