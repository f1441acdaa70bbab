#pragma once
// The frame module of the advertising network: ends due loads at the start of
// each frame and draws the banners and the full-screen ad on the overlay,
// where the close control takes the player's press. Once the close control
// is usable, Escape, Return and Backspace (a gamepad's B and A come as Escape
// and Return) close the full-screen ad as its click does; keys pressed before
// that do nothing.

#include <cstdint>
#include <memory>

#include "engine/core/engine_api.h"
#include "engine/render/overlay.h"
#include "sdk/ads/ad_network.h"

namespace sdk::ads {

class AdNetworkModule : public engine::EngineModule {
 public:
  // Above the game's UI, below the consent form.
  static constexpr int kOverlayOrder = 10;

  explicit AdNetworkModule(std::shared_ptr<AdNetwork> network_) : network(std::move(network_)), layer_(*this) {}
  void begin_frame(engine::Engine& engine) override;
  // Puts the ads on the engine's overlay.
  void attach(engine::Overlay& overlay) {
    layer_.screen_ = &overlay;
    overlay.add_layer(layer_, kOverlayOrder);
  }

  std::shared_ptr<AdNetwork> network;

 private:
  void close_by_key(const engine::Engine& engine);
  std::uint64_t keys_seen_ = 0;  // the input's key press serial at the last look
  class Layer : public engine::OverlayLayer {
   public:
    explicit Layer(AdNetworkModule& module) : module_(module) {}
    void draw(engine::Overlay& o) override;
    bool on_press(engine::Vec2 p) override;
    // "Close" while a full-screen ad covers the game.
    std::vector<Control> controls() const override;

   private:
    friend class AdNetworkModule;
    AdNetworkModule& module_;
    const engine::Overlay* screen_ = nullptr;
  };
  Layer layer_;
};

}  // namespace sdk::ads
