#include "game/ads/adscontroller.h"

#include "engine/core/type_registry.h"
#include "game/ads/AdsManager.h"

namespace game {

void adscontroller::on_enable() {
  AdsManager::current().showAdMobBannerTopLeft();
  AdsManager::current().showAdMobRectangleBannerBottomLeft();
  AdsManager::current().showAdmobInterstitial();
}

void adscontroller::on_disable() {
  AdsManager::current().hideAdmobTopLeftBanner();
  AdsManager::current().hideAdmobBottomLeftBanner();
}

void adscontroller::describe(engine::TypeRegistry& types) { types.add<adscontroller>("adscontroller"); }

}  // namespace game
