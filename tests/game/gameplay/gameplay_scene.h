#pragma once
// The real gameplay scene (assets/scenes/GameManager.json) at the start of a
// level, for the parts of the screen and the drive that only its content
// shows: the HUD's hearts and door sign, the payment panels, pausing.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/engine_api.h"
#include "engine/core/object.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/button.h"
#include "game/foundation/SavedKeys.h"
#include "game/frontend/Garage.h"
#include "game/frontend/LevelSelection.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/Player.h"
#include "tests/support/test_engine.h"

namespace gameplay_testing {

class LevelScene : public ::testing::Test {
 protected:
  void TearDown() override {
    game::LevelSelection::levelno = 0;
    game::Garage::_index = 0;
  }

  void start(int level, int coins = 0) {
    game::LevelSelection::levelno = level;
    game::Garage::_index = 0;
    engine_ = testing_support::make_test_engine();
    engine_->settings().set_int(game::keys::TotalCash, coins);
    engine_->load_scene_file_now(std::filesystem::path(BUSLINE_ASSETS_DIR) / "scenes" / "GameManager.json");
    testing_support::run_frames(*engine_, 1);
  }

  engine::Object& object(const std::string& path) {
    engine::Object* o = engine_->find(path);
    if (o == nullptr) throw std::runtime_error("no object " + path);
    return *o;
  }
  bool shown(const std::string& path) { return object(path).active_in_hierarchy(); }
  game::GameManager& manager() { return *object("GameManager").get_component<game::GameManager>(); }
  engine::Object& bus() { return manager().vehicles[0]; }
  game::Player& player() { return *bus().get_component<game::Player>(); }
  // A press on the button as a player's click makes it; false when it is not usable.
  bool press(const std::string& path) { return object(path).get_component<engine::Button>()->press(); }
  // Every component of the bus hears a contact with that object, as from the physics world.
  void contact(engine::Object& other) {
    for (const auto& c : bus().components()) c->on_contact(other);
  }
  void frames(int n) { testing_support::run_frames(*engine_, n); }

  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace gameplay_testing
