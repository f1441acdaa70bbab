#pragma once
// A headless engine with the ad service of tests/data/scenes/ads_service.json
// on a network whose requests the tests read.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/device.h"
#include "game/ads/AdsManager.h"
#include "sdk/ads/ad_network.h"
#include "tests/support/test_engine.h"

namespace ads_testing {

using sdk::ads::AdFormat;

// Loads fill after 0.25 s; full-screen ads can be closed at once.
inline sdk::ads::AdNetworkSettings quick_network() {
  sdk::ads::AdNetworkSettings settings;
  settings.countdown = 0.0;
  return settings;
}

class AdsService {
 public:
  explicit AdsService(int memory_mb = 4096, sdk::ads::AdNetworkSettings settings = quick_network(),
                      const std::string& scene = "ads_service") {
    engine = testing_support::make_test_engine();
    engine->device().set_memory_mb_override(memory_mb);
    network = &sdk::ads::AdNetwork::install(*engine, std::move(settings));
    engine->load_scene_file_now(testing_support::fixture_scene(scene));
    ads = engine->find("AdsManager")->get_component<game::AdsManager>();
  }

  // An operation of the service by its name, as scenes and delayed calls reach it.
  void call(const std::string& operation) {
    ASSERT_TRUE(engine->call_operation(*ads, operation)) << "AdsManager has no operation " << operation;
  }
  game::AdsManager::Banner& banner(const std::string& view_name) { return ads->banner(view_name); }

  void run_for(double seconds) { testing_support::run_until(*engine, engine->time().unscaled_time + seconds); }

  std::vector<sdk::ads::RequestRecord> requests(AdFormat format) const {
    std::vector<sdk::ads::RequestRecord> out;
    for (const auto& r : network->requests())
      if (r.format == format) out.push_back(r);
    return out;
  }
  std::vector<std::string> units(AdFormat format) const {
    std::vector<std::string> out;
    for (const auto& r : requests(format)) out.push_back(r.ad_unit);
    return out;
  }
  // The app leaves for another app and comes back, as a player does.
  void leave_and_return() {
    engine->set_in_background(true);
    testing_support::run_frames(*engine, 1);
    engine->set_in_background(false);
  }

  std::unique_ptr<engine::Engine> engine;
  sdk::ads::AdNetwork* network = nullptr;
  game::AdsManager* ads = nullptr;
};

}  // namespace ads_testing
