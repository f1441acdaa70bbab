#pragma once
// A small gameplay scene for the level flow controller and the mission script:
// every field of GameManager and of the Player on vehicle 0 filled with plain
// objects (tests/data/scenes/gameplay_mission.json), loaded in the gameplay
// scene's place in the scene list so restart and Next reload "GameManager".

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/engine_api.h"
#include "engine/path/path_follower.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/device.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/label.h"
#include "game/frontend/Garage.h"
#include "game/frontend/LevelSelection.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/Player.h"
#include "sdk/ads/ad_network.h"
#include "tests/support/test_engine.h"

namespace gameplay_testing {

// Which objects changed their own switch: "+path" switched on, "-path" off,
// "xpath" destroyed.
using Changes = std::set<std::string>;

// One step of a timed sequence: when it comes and what it switches.
struct Step {
  double at;  // seconds of game time after the frame the chain started in
  Changes switched;
};

class MissionScene : public ::testing::Test {
 protected:
  void TearDown() override {
    game::LevelSelection::levelno = 0;
    game::Garage::_index = 0;
  }

  // Loads the fixture for this level with vehicle 0; its scene start runs
  // in the first frame stepped afterwards. With `with_ads_` the ad service of
  // tests/data/scenes/ads_service.json comes first and stays, as in the game.
  void load(int level, int coins = 0) {
    game::LevelSelection::levelno = level;
    game::Garage::_index = 0;
    engine_ = testing_support::make_test_engine();
    if (with_ads_) {
      engine_->device().set_memory_mb_override(4096);
      sdk::ads::AdNetworkSettings quick;
      quick.countdown = 0.0;
      sdk::ads::AdNetwork::install(*engine_, quick);
    }
    // No splash scene: nothing but the fixtures runs.
    engine_->load_scene_file_now(testing_support::fixture_scene(with_ads_ ? "ads_service" : "empty"));
    engine_->load_scene("GameManager");
    engine_->step_frame(testing_support::kFrame);
    if (coins != 0) engine_->settings().set_int("TotalCash", coins);
    engine_->load_scene_file_now(testing_support::fixture_scene("gameplay_mission"));
    snapshot_ = states();
  }
  // Loads and runs the scene start.
  void start(int level, int coins = 0) {
    load(level, coins);
    frame();
    started_frame_ = engine_->time().frame;
    snapshot_ = states();
  }

  void frame(int count = 1) { testing_support::run_frames(*engine_, count); }
  // Frames until `seconds` of game time have passed since the scene start.
  void run_to(double seconds) {
    while (engine_->time().frame - started_frame_ < frames(seconds)) frame();
  }
  static long long frames(double seconds) { return static_cast<long long>(seconds * 60.0 + 0.5); }
  long long since_start() const { return engine_->time().frame - started_frame_; }

  engine::Object& object(const std::string& path) {
    engine::Object* o = engine_->find(path);
    if (o == nullptr) throw std::runtime_error("the fixture scene has no object " + path);
    return *o;
  }
  bool active(const std::string& path) { return object(path).active_self(); }
  game::GameManager& manager() { return *object("Manager").get_component<game::GameManager>(); }
  game::Player& player() { return *object("Vehicles/V0").get_component<game::Player>(); }
  engine::RigidBody& body(int vehicle = 0) {
    return *object("Vehicles/V" + std::to_string(vehicle)).get_component<engine::RigidBody>();
  }
  engine::Animator& animator(const std::string& path) { return *object(path).get_component<engine::Animator>(); }
  float speed(const std::string& path) { return object(path).get_component<engine::PathFollower>()->speed; }
  int coins() { return engine_->settings().get_int("TotalCash"); }

  void call(engine::Component& target, const std::string& operation) {
    ASSERT_TRUE(engine_->call_operation(target, operation)) << operation;
  }
  void call_player(const std::string& operation) { call(player(), operation); }
  void call_manager(const std::string& operation) { call(manager(), operation); }
  void enter(const std::string& volume) { player().on_trigger_enter(object("Volumes/" + volume)); }
  void touch(const std::string& other) { player().on_contact(object("Volumes/" + other)); }

  // Each step comes exactly on its frame, and nothing switches before it.
  void expect_steps(long long from, const std::vector<Step>& steps) {
    for (const auto& step : steps) {
      while (engine_->time().frame - from < frames(step.at) - 1) frame();
      EXPECT_EQ(changes(), Changes{}) << "before the step at " << step.at << " s";
      frame();
      EXPECT_EQ(changes(), step.switched) << "at " << step.at << " s";
    }
  }

  std::map<std::string, bool> states() {
    std::map<std::string, bool> all;
    engine_->active_scene().for_each_object([&](engine::Object& o) { all[o.path()] = o.active_self(); });
    return all;
  }
  // What changed since the last snapshot; takes a new one.
  Changes changes() {
    Changes result;
    auto now = states();
    for (const auto& [path, on] : now) {
      auto before = snapshot_.find(path);
      if (before == snapshot_.end() || before->second != on) result.insert((on ? "+" : "-") + path);
    }
    for (const auto& [path, on] : snapshot_)
      if (now.find(path) == now.end()) result.insert("x" + path);  // destroyed
    snapshot_ = std::move(now);
    return result;
  }

  bool with_ads_ = false;
  std::unique_ptr<engine::Engine> engine_;
  std::map<std::string, bool> snapshot_;
  long long started_frame_ = 0;
};

// "Mission/Man/" + each entry, prefixed "+" (shown) or "-" (hidden).
inline Changes figures(char sign, std::initializer_list<int> entries, const std::string& list = "Mission/Man/") {
  Changes result;
  for (int i : entries) result.insert(std::string(1, sign) + list + std::to_string(i));
  return result;
}

inline Changes operator+(Changes a, const Changes& b) {
  a.insert(b.begin(), b.end());
  return a;
}

}  // namespace gameplay_testing
