/*
 * Turns the object's enable and disable events into calls on the current AdsManager. Banners are
 * addressed by operation name, so these strings must match the manager's names. The interstitial
 * has no counterpart on disable.
 */
#include "game/ads/adscontroller.h"

#include "engine/core/type_registry.h"
#include "game/ads/AdsManager.h"

namespace game {

void adscontroller::on_enable() {
  AdsManager::current().banner_operation("showAdMobBannerTopLeft");
  AdsManager::current().banner_operation("showAdMobRectangleBannerBottomLeft");
  AdsManager::current().showAdmobInterstitial();
}

void adscontroller::on_disable() {
  AdsManager::current().banner_operation("hideAdmobTopLeftBanner");
  AdsManager::current().banner_operation("hideAdmobBottomLeftBanner");
}

void adscontroller::describe(engine::TypeRegistry& types) { types.add<adscontroller>("adscontroller"); }

}  // namespace game
