#include "sdk/ads/ad_network_module.h"

namespace sdk::ads {

void AdNetworkModule::Layer::draw(engine::Overlay& o) { draw_picture(o, module_.network->picture()); }

std::vector<engine::OverlayLayer::Control> AdNetworkModule::Layer::controls() const {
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
