#pragma once
// The frame module of the advertising network: ends due loads at the start of
// each frame and draws the banners and the full-screen ad on top of the game.

#include <memory>

#include "engine/core/engine.h"
#include "sdk/ads/ad_network.h"

namespace sdk::ads {

class AdNetworkModule : public engine::EngineModule {
 public:
  explicit AdNetworkModule(std::shared_ptr<AdNetwork> network_) : network(std::move(network_)) {}
  void begin_frame(engine::Engine& engine) override { network->advance(engine.time().unscaled_time); }
  void render(engine::Engine& engine) override;

  std::shared_ptr<AdNetwork> network;
};

}  // namespace sdk::ads
