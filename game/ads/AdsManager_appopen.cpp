// The ad service's app-open ad: shown on the return from the background, with
// the banners that are on screen taken off while it covers the game.

#include "engine/core/diagnostics.h"
#include "engine/core/engine_api.h"
#include "engine/core/error_log.h"
#include "engine/core/type_registry.h"
#include "game/ads/AdsManager.h"

namespace game {

void AdsManager::on_app_pause(bool to_background) {
  if (to_background) {
    wentToBackground = true;
    return;
  }
  cancel_invoke("DelayInAppOpen");
  invoke("DelayInAppOpen", 0.15);
}

void AdsManager::DelayInAppOpen() {
  if (wentToBackground && showAppOpenAd && !isAdAlreadyShowing) ShowAdmobAppOpenAd();
}

void AdsManager::ShowAdmobAppOpenAd() {
  if (blocked_on_low_memory()) return;
  if (!thisAppOpenAd || !thisAppOpenAd->can_show()) LoadAppOpenAd();
  if (thisAppOpenAd && thisAppOpenAd->can_show() && !isShowingAppOpenAd) {
    thisAppOpenAd->show();
    HideBannersForAppOpenAd();
  }
}

void AdsManager::LoadAppOpenAd() {
  if (blocked_on_low_memory()) return;
  const std::string id = ShowTestAds ? kTestAppOpenId : appOpenAdID.value_or("");
  // An empty identifier is filled in once consent has set the ads up; a
  // request before that (a return from the background during start-up) can
  // only fail, so none is made. wentToBackground stays, so a later return asks.
  if (id.empty()) {
    engine().diagnostics().debug(
        "AdsManager.LoadAppOpenAd: no app-open ad unit id yet (appOpenAdID is empty until the ads are set up after "
        "the consent step); no request made");
    return;
  }
  release(thisAppOpenAd);
  network().load_app_open(
      id, CreateAdRequest(),
      life_.guard([this](std::shared_ptr<sdk::ads::AppOpenAd> ad, std::optional<sdk::ads::LoadError> error) {
        if (ad && !error) {
          hold(thisAppOpenAd, ad);
          RegisterAppOpenEventHandlers(ad);
          return;
        }
        // Nothing to show is the network's ordinary answer, in the event log already.
        if (error && error->code == sdk::ads::kNoFillCode) return;
        engine().errors().write(error ? error->to_string() : "app-open ad failed to load");
      }));
}

bool AdsManager::IsAdAvailable() const { return thisAppOpenAd && thisAppOpenAd->can_show(); }

void AdsManager::RegisterAppOpenEventHandlers(const std::shared_ptr<sdk::ads::AppOpenAd>& ad) {
  ad->on_impression(life_.guard([this] { isShowingAppOpenAd = true; }));
  ad->on_closed(life_.guard([this] {
    isShowingAppOpenAd = false;
    // The closed ad is released as it is dropped, so none outlives its use.
    release(thisAppOpenAd);
    wentToBackground = false;
    LoadAppOpenAd();
    ShowBannersForAppOpenAd();
  }));
  ad->on_failed_to_show(life_.guard([this](const sdk::ads::AdError&) {
    isShowingAppOpenAd = false;
    release(thisAppOpenAd);
    ShowBannersForAppOpenAd();
  }));
}

void AdsManager::HideBannersForAppOpenAd() {
  if (blocked_on_low_memory()) return;
  walk_banners_for_app_open_ad(false);
}

void AdsManager::ShowBannersForAppOpenAd() {
  if (blocked_on_low_memory()) return;
  walk_banners_for_app_open_ad(true);
}

void AdsManager::walk_banners_for_app_open_ad(bool show) {
  // Standard, then medium rectangle (top, top-left, top-right, centre,
  // bottom, bottom-left, bottom-right); full-width adaptive top, bottom,
  // centre; width-500 adaptive; smart bottom, smart top. Flags stay as they
  // are: the Showing flags name the banners to put back.
  static constexpr int kOrder[26] = {1,  3,  4,  7,  2,  5,  6,  8,  10, 11, 14, 9,  12,
                                     13, 16, 17, 15, 19, 20, 21, 18, 22, 23, 24, 26, 25};
  for (const int number : kOrder) {
    const Banner& banner = bannerViews[number - 1];
    if (!banner.view || !banner.showing) continue;
    if (show)
      banner.view->show();
    else
      banner.view->hide();
  }
}

void AdsManager::describe_app_open(engine::TypeBuilder<AdsManager>& type) {
  type.operation("LoadAppOpenAd", &AdsManager::LoadAppOpenAd)
      .operation("ShowAdmobAppOpenAd", &AdsManager::ShowAdmobAppOpenAd)
      .operation("DelayInAppOpen", &AdsManager::DelayInAppOpen)
      .operation("HideBannersForAppOpenAd", &AdsManager::HideBannersForAppOpenAd)
      .operation("ShowBannersForAppOpenAd", &AdsManager::ShowBannersForAppOpenAd);
}

}  // namespace game
