#pragma once
// One front-end screen, read from its real scene file, running headless with
// the ad service of tests/data/scenes/ads_service.json kept beside it as in the
// game. Every ad request fails, so no ad covers the screen and its waits are
// exactly the screen's own.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/audio_player.h"
#include "engine/core/engine_api.h"
#include "engine/core/event_log.h"
#include "engine/platform/device.h"
#include "engine/storage/settings_store.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "game/frontend/Garage.h"
#include "game/frontend/LevelSelection.h"
#include "sdk/ads/ad_network.h"
#include "tests/support/events.h"
#include "tests/support/test_engine.h"

namespace frontend_testing {

class Screen {
 public:
  // data_dir empty: the settings live in memory only.
  explicit Screen(const std::filesystem::path& data_dir = {}) {
    engine = testing_support::make_test_engine(data_dir);
    engine->device().set_memory_mb_override(4096);
    sdk::ads::AdNetworkSettings nothing_fills;
    for (auto& format : nothing_fills.formats) format.fill_rate = 0.0;
    sdk::ads::AdNetwork::install(*engine, nothing_fills);
    engine->events().add_listener([this](const std::string& line) { events.add(line); });
    engine->load_scene_file_now(testing_support::fixture_scene("ads_service"));
  }
  ~Screen() {
    // The process-wide values outlive the engine; the next test starts clean.
    game::Garage::_index = 0;
    game::LevelSelection::levelno = 0;
    engine::set_master_volume(1.0f);
  }

  // Loads the screen from assets/scenes and runs its scene start.
  void open(const std::string& scene) {
    engine->load_scene(scene);
    frame();
    if (engine->active_scene().name() != scene) throw std::runtime_error("the scene " + scene + " did not load");
    frame();
    events.clear();
  }
  // Replaces the active scene with a fixture of tests/data/scenes and runs
  // its scene start.
  void open_fixture(const std::string& name) {
    engine->load_scene_file_now(testing_support::fixture_scene(name));
    frame();
    events.clear();
  }

  void frame(int count = 1) { testing_support::run_frames(*engine, count); }
  void run_for(double seconds) { frame(static_cast<int>(seconds * 60.0 + 0.5)); }
  long long now() const { return engine->time().frame; }

  engine::Object& object(const std::string& path) const {
    engine::Object* o = engine->find(path);
    if (o == nullptr) throw std::runtime_error("the scene has no object " + path);
    return *o;
  }
  template <class C>
  C& component(const std::string& path) const {
    C* c = object(path).get_component<C>();
    if (c == nullptr) throw std::runtime_error("the object " + path + " has no such component");
    return *c;
  }
  bool shown(const std::string& path) const { return object(path).active_self(); }
  std::string text(const std::string& path) const { return component<engine::Label>(path).text(); }
  engine::Button& button(const std::string& path) const { return component<engine::Button>(path); }
  // A press as a player makes it: false when the button is hidden or unusable.
  bool press(const std::string& path) const { return button(path).press(); }
  engine::SettingsStore& settings() const { return engine->settings(); }

  // The frames at which a scene of this name was loaded, since the screen opened.
  std::vector<long long> loads_of(const std::string& scene) const {
    std::vector<long long> frames;
    for (const auto& frame : events.values({{"type", "scene"}, {"name", scene}}, "frame"))
      frames.push_back(frame.get<long long>());
    return frames;
  }
  // Events of this type, since the screen opened.
  std::vector<testing_support::Event> events_of(const std::string& type) const {
    return events.where({{"type", type}});
  }

  std::unique_ptr<engine::Engine> engine;
  testing_support::Events events;
};

// Presses `control` twice, one second apart, and expects `next` loaded once,
// `frames` frames after the first press.
inline void expect_one_hand_over(Screen& screen, const std::string& control, const std::string& next,
                                 long long frames) {
  const long long pressed = screen.now();
  ASSERT_TRUE(screen.press(control));
  screen.frame(60);
  ASSERT_TRUE(screen.press(control));
  while (screen.now() < pressed + frames - 1) screen.frame();
  EXPECT_TRUE(screen.loads_of(next).empty()) << "a frame early";
  screen.frame();
  EXPECT_EQ(screen.loads_of(next), std::vector<long long>{pressed + frames});
  // The second press's wait ended with the screen it was made on.
  screen.run_for(2.0);
  EXPECT_EQ(screen.loads_of(next).size(), 1u);
}

}  // namespace frontend_testing
