#include "sdk/ads/ad_network_module.h"

namespace sdk::ads {

void AdNetworkModule::render(engine::Engine& engine) { (void)engine; }

}  // namespace sdk::ads
