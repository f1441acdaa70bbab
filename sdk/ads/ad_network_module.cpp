/*
 * Drives the ad network from the engine's frame loop and ties it to the overlay and the keyboard.
 * Each frame first advances the network, then handles new key presses, so keys are judged after
 * due loads and the auto-close have run. The overlay layer draws the network's picture and passes
 * presses on the close control back to it.
 */
#include "sdk/ads/ad_network_module.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/input/input.h"

namespace sdk::ads {

void AdNetworkModule::begin_frame(engine::Engine& engine) {
  network->advance(engine.time().unscaled_time);
  close_by_key(engine);
}

void AdNetworkModule::close_by_key(const engine::Engine& engine) {
  const auto* input = engine.module<engine::Input>();
  if (input == nullptr) return;
  const std::vector<std::string> presses = input->key_presses_after(keys_seen_);
  // Moved on before the early return below, so a press made during the countdown is used up and
  // cannot close the ad later.
  keys_seen_ = input->last_key_press();
  if (network->covering() == nullptr || network->countdown_left() > 0.0) return;
  constexpr std::array<std::string_view, 4> kCloseKeys{"escape", "return", "keypad enter", "backspace"};
  if (std::any_of(presses.begin(), presses.end(), [&](const std::string& key) {
        return std::find(kCloseKeys.begin(), kCloseKeys.end(), key) != kCloseKeys.end();
      }))
    network->press_close();
}

void AdNetworkModule::Layer::draw(engine::Overlay& o) { draw_picture(o, module_.network->picture()); }

std::vector<engine::OverlayLayer::Control> AdNetworkModule::Layer::controls() const {
  // screen_ stays null until attach() has run, and the box cannot be placed without it.
  if (module_.network->covering() == nullptr || screen_ == nullptr) return {};
  return {{"Close", place_box(*screen_, module_.network->close_control())}};
}

bool AdNetworkModule::Layer::on_press(engine::Vec2 p) {
  AdNetwork& network = *module_.network;
  if (network.covering() == nullptr || screen_ == nullptr) return false;
  if (place_box(*screen_, network.close_control()).contains(p)) network.press_close();
  return true;  // a full-screen ad covers everything; banners take no presses
}

}  // namespace sdk::ads
