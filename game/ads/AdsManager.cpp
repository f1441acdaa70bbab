#include "game/ads/AdsManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/error_log.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/platform/device.h"

namespace game {

using sdk::ads::AdPosition;
using sdk::ads::AdSize;

AdsManager* AdsManager::instance = nullptr;

AdsManager& AdsManager::current() {
  if (instance == nullptr) engine::throw_missing_reference("AdsManager.instance");
  return *instance;
}

sdk::ads::AdNetwork& AdsManager::network() const { return sdk::ads::AdNetwork::of(engine()); }

// ============================================================================
// Start-up, identifiers, low-memory gate
// ============================================================================

void AdsManager::on_enable() {
  // Start-up runs once, when the object first becomes active.
  if (awake_) return;
  awake_ = true;
  if (instance != nullptr && instance != this) {
    // The service of an earlier scene lives on; this copy removes itself.
    object().destroy();
    return;
  }
  instance = this;
  minRamSize = 2048;
  deviceRam = static_cast<float>(engine().device().memory_mb());
  object().keep_across_loads();
}

void AdsManager::on_destroy() {
  life_.end();
  if (instance == this) instance = nullptr;
}

bool AdsManager::blockedOnLowMemory() const {
  return StopShowingAdsOnLowEndDevices && deviceRam < static_cast<float>(minRamSize);
}

sdk::ads::AdRequest AdsManager::CreateAdRequest() { return network().new_request(); }

// ============================================================================
// Banner placements
// ============================================================================

struct AdsManager::Placement {
  BannerView AdsManager::*view;
  bool AdsManager::*loaded;
  bool AdsManager::*showing;
};

// Placements 1 to 26, in the declaration order of their view fields.
const AdsManager::Placement AdsManager::kPlacements[26] = {
    {&AdsManager::bannerViewTop, &AdsManager::bannerViewTopLoaded, &AdsManager::bannerViewTopShowing},
    {&AdsManager::bannerViewBottom, &AdsManager::bannerViewBottomLoaded, &AdsManager::bannerViewBottomShowing},
    {&AdsManager::bannerViewTopLeft, &AdsManager::bannerViewTopLeftLoaded, &AdsManager::bannerViewTopLeftShowing},
    {&AdsManager::bannerViewTopRight, &AdsManager::bannerViewTopRightLoaded, &AdsManager::bannerViewTopRightShowing},
    {&AdsManager::bannerViewBottomLeft, &AdsManager::bannerViewBottomLeftLoaded,
     &AdsManager::bannerViewBottomLeftShowing},
    {&AdsManager::bannerViewBottomRight, &AdsManager::bannerViewBottomRightLoaded,
     &AdsManager::bannerViewBottomRightShowing},
    {&AdsManager::bannerViewCenter, &AdsManager::bannerViewCenterLoaded, &AdsManager::bannerViewCenterShowing},
    {&AdsManager::bannerViewRectangleTop, &AdsManager::bannerViewRectangleTopLoaded,
     &AdsManager::bannerViewRectangleTopShowing},
    {&AdsManager::bannerViewRectangleBottom, &AdsManager::bannerViewRectangleBottomLoaded,
     &AdsManager::bannerViewRectangleBottomShowing},
    {&AdsManager::bannerViewRectangleTopLeft, &AdsManager::bannerViewRectangleTopLeftLoaded,
     &AdsManager::bannerViewRectangleTopLeftShowing},
    {&AdsManager::bannerViewRectangleTopRight, &AdsManager::bannerViewRectangleTopRightLoaded,
     &AdsManager::bannerViewRectangleTopRightShowing},
    {&AdsManager::bannerViewRectangleBottomLeft, &AdsManager::bannerViewRectangleBottomLeftLoaded,
     &AdsManager::bannerViewRectangleBottomLeftShowing},
    {&AdsManager::bannerViewRectangleBottomRight, &AdsManager::bannerViewRectangleBottomRightLoaded,
     &AdsManager::bannerViewRectangleBottomRightShowing},
    {&AdsManager::bannerViewRectangleCenter, &AdsManager::bannerViewRectangleCenterLoaded,
     &AdsManager::bannerViewRectangleCenterShowing},
    {&AdsManager::bannerViewFullAdaptiveCentre, &AdsManager::bannerViewFullAdaptiveCentreLoaded,
     &AdsManager::bannerViewFullAdaptiveCentreShowing},
    {&AdsManager::bannerViewFullAdaptiveTop, &AdsManager::bannerViewFullAdaptiveTopLoaded,
     &AdsManager::bannerViewFullAdaptiveTopShowing},
    {&AdsManager::bannerViewFullAdaptiveBottom, &AdsManager::bannerViewFullAdaptiveBottomLoaded,
     &AdsManager::bannerViewFullAdaptiveBottomShowing},
    {&AdsManager::bannerViewCustomWidthAdaptiveCentre, &AdsManager::bannerViewCustomWidthAdaptiveCentreLoaded,
     &AdsManager::bannerViewCustomWidthAdaptiveCentreShowing},
    {&AdsManager::bannerViewCustomWidthAdaptiveTop, &AdsManager::bannerViewCustomWidthAdaptiveTopLoaded,
     &AdsManager::bannerViewCustomWidthAdaptiveTopShowing},
    {&AdsManager::bannerViewCustomWidthAdaptiveTopLeft, &AdsManager::bannerViewCustomWidthAdaptiveTopLeftLoaded,
     &AdsManager::bannerViewCustomWidthAdaptiveTopLeftShowing},
    {&AdsManager::bannerViewCustomWidthAdaptiveTopRight, &AdsManager::bannerViewCustomWidthAdaptiveTopRightLoaded,
     &AdsManager::bannerViewCustomWidthAdaptiveTopRightShowing},
    {&AdsManager::bannerViewCustomWidthAdaptiveBottom, &AdsManager::bannerViewCustomWidthAdaptiveBottomLoaded,
     &AdsManager::bannerViewCustomWidthAdaptiveBottomShowing},
    {&AdsManager::bannerViewCustomWidthAdaptiveBottomLeft, &AdsManager::bannerViewCustomWidthAdaptiveBottomLeftLoaded,
     &AdsManager::bannerViewCustomWidthAdaptiveBottomLeftShowing},
    {&AdsManager::bannerViewCustomWidthAdaptiveBottomRight, &AdsManager::bannerViewCustomWidthAdaptiveBottomRightLoaded,
     &AdsManager::bannerViewCustomWidthAdaptiveBottomRightShowing},
    {&AdsManager::bannerViewSmartTop, &AdsManager::bannerViewSmartTopLoaded, &AdsManager::bannerViewSmartTopShowing},
    {&AdsManager::bannerViewSmartBottom, &AdsManager::bannerViewSmartBottomLoaded,
     &AdsManager::bannerViewSmartBottomShowing},
};

namespace {
const AdSize kStandard = AdSize::banner();
const AdSize kRectangle = AdSize::medium_rectangle();
const AdSize kSmart = AdSize::smart_banner();
AdSize fullAdaptive() { return AdSize::anchored_adaptive(AdSize::kFullWidth); }
AdSize customAdaptive() { return AdSize::anchored_adaptive(500); }
}  // namespace

void AdsManager::showAdMobBannerTop() { showPlacement(1, kStandard, AdPosition::Top); }
void AdsManager::showAdMobBannerBottom() { showPlacement(2, kStandard, AdPosition::Bottom); }
void AdsManager::showAdMobBannerTopLeft() { showPlacement(3, kStandard, AdPosition::TopLeft); }
void AdsManager::showAdMobBannerTopRight() { showPlacement(4, kStandard, AdPosition::TopRight); }
void AdsManager::showAdMobBannerBottomLeft() { showPlacement(5, kStandard, AdPosition::BottomLeft); }
void AdsManager::showAdMobBannerBottomRight() { showPlacement(6, kStandard, AdPosition::BottomRight); }
void AdsManager::showAdMobBannerCenter() { showPlacement(7, kStandard, AdPosition::Center); }
void AdsManager::showAdMobRectangleBannerTop() { showPlacement(8, kRectangle, AdPosition::Top); }
void AdsManager::showAdMobRectangleBannerBottom() { showPlacement(9, kRectangle, AdPosition::Bottom); }
void AdsManager::showAdMobRectangleBannerTopLeft() { showPlacement(10, kRectangle, AdPosition::TopLeft); }
void AdsManager::showAdMobRectangleBannerTopRight() { showPlacement(11, kRectangle, AdPosition::TopRight); }
void AdsManager::showAdMobRectangleBannerBottomLeft() { showPlacement(12, kRectangle, AdPosition::BottomLeft); }
void AdsManager::showAdMobRectangleBannerBottomRight() { showPlacement(13, kRectangle, AdPosition::BottomRight); }
void AdsManager::showAdMobRectangleBannerCenter() { showPlacement(14, kRectangle, AdPosition::Center); }
void AdsManager::showAdmobAdpativeBannerCenter() { showPlacement(15, fullAdaptive(), AdPosition::Center); }
void AdsManager::showAdmobAdpativeBannerTop() { showPlacement(16, fullAdaptive(), AdPosition::Top); }
void AdsManager::showAdmobAdpativeBannerBottom() { showPlacement(17, fullAdaptive(), AdPosition::Bottom); }
// Placement 18, the width-500 adaptive banner at the centre, has no show operation.
void AdsManager::showAdmobAdpativeBannerTopCustomWidth() { showPlacement(19, customAdaptive(), AdPosition::Top); }
void AdsManager::showAdmobAdpativeBannerTopLeftCustomWidth() {
  showPlacement(20, customAdaptive(), AdPosition::TopLeft);
}
void AdsManager::showAdmobAdpativeBannerTopRightCustomWidth() {
  showPlacement(21, customAdaptive(), AdPosition::TopRight);
}
void AdsManager::showAdmobAdpativeBannerBottomCustomWidth() { showPlacement(22, customAdaptive(), AdPosition::Bottom); }
void AdsManager::showAdmobAdpativeBannerBottomLeftCustomWidth() {
  showPlacement(23, customAdaptive(), AdPosition::BottomLeft);
}
void AdsManager::showAdmobAdpativeBannerBottomRightCustomWidth() {
  showPlacement(24, customAdaptive(), AdPosition::BottomRight);
}
void AdsManager::showAdmobSmartBannerTop() { showPlacement(25, kSmart, AdPosition::Top); }
void AdsManager::showAdmobSmartBannerBottom() { showPlacement(26, kSmart, AdPosition::Bottom); }

void AdsManager::showPlacement(int number, AdSize size, AdPosition position) {
  if (blockedOnLowMemory()) return;
  const Placement& placement = kPlacements[number - 1];
  if (!(this->*placement.loaded)) {
    // No view yet, one still loading or one that failed: a new view. The
    // banner-loaded event sets the Showing flag.
    this->*placement.view = showAdmobBanner(this->*placement.view, size, position);
  } else if (this->*placement.view) {
    (this->*placement.view)->show();
    this->*placement.showing = true;
  }
}

void AdsManager::hideAdmobTopBanner() { hidePlacements({1, 8, 16, 19, 25}); }
void AdsManager::hideAdmobBottomBanner() { hidePlacements({2, 9, 17, 22, 26}); }
void AdsManager::hideAdmobTopLeftBanner() { hidePlacements({3, 10, 20}); }
void AdsManager::hideAdmobTopRightBanner() { hidePlacements({4, 11, 21}); }
void AdsManager::hideAdmobBottomLeftBanner() { hidePlacements({5, 12, 23}); }
void AdsManager::hideAdmobBottomRightBanner() { hidePlacements({6, 13, 24}); }
void AdsManager::hideAdmobCenterBanner() { hidePlacements({7, 14, 15, 18}); }

void AdsManager::hideAllAdmobBanners() {
  hideAdmobTopBanner();
  hideAdmobBottomBanner();
  hideAdmobBottomLeftBanner();
  hideAdmobBottomRightBanner();
  hideAdmobCenterBanner();
  hideAdmobTopLeftBanner();
  hideAdmobTopRightBanner();
}

void AdsManager::hidePlacements(std::initializer_list<int> numbers) {
  // The view and its Loaded flag stay, so a later show puts it back without a
  // new request.
  for (const int number : numbers) {
    const Placement& placement = kPlacements[number - 1];
    if (this->*placement.view) (this->*placement.view)->hide();
    this->*placement.showing = false;
  }
}

AdsManager::BannerView AdsManager::showAdmobBanner(BannerView view, AdSize size, AdPosition position) {
  if (blockedOnLowMemory()) return nullptr;
  if (view) view->destroy();
  const std::string id = nextBannerId();
  BannerView created = network().create_banner_view(id, size, position);
  created->load(CreateAdRequest());
  ListenToAdEvents(created);
  return created;
}

AdsManager::BannerView AdsManager::ShowAdmobBannerCollapsible(BannerView view, AdSize size, AdPosition position) {
  if (blockedOnLowMemory()) return nullptr;
  if (view) view->destroy();
  const std::string id = nextBannerId();
  BannerView created = network().create_banner_view(id, size, position);
  sdk::ads::AdRequest request = CreateAdRequest();
  if (static_cast<int>(position) == 0) request.extras["collapsible"] = "top";
  if (static_cast<int>(position) == 1) request.extras["collapsible"] = "bottom";
  created->load(request);
  ListenToAdEvents(created);
  return created;
}

std::string AdsManager::nextBannerId() {
  if (ShowTestAds) return kTestBannerId;
  const int count = static_cast<int>(admobBannerIds.size());
  std::string id = kTestBannerId;
  if (bannerInc < count && admobBannerIds[bannerInc] != std::string()) id = admobBannerIds[bannerInc].value_or("");
  // The rotation advances on every creation, also when the test id was used.
  bannerInc = bannerInc + 1;
  if (!(bannerInc < count)) bannerInc = 0;
  return id;
}

void AdsManager::ListenToAdEvents(const BannerView& _view) {
  // The view itself holds these handlers: it is named by address, not held.
  const sdk::ads::BannerView* view = _view.get();
  _view->on_loaded(life_.guard([this, view] { changeBannerBools(view, true); }));
  _view->on_load_failed(life_.guard([this, view](const sdk::ads::LoadError&) { changeBannerBools(view, false); }));
}

void AdsManager::changeBannerBools(const sdk::ads::BannerView* _view, bool state) {
  for (const Placement& placement : kPlacements) {
    if ((this->*placement.view).get() == _view && _view != nullptr) {
      this->*placement.loaded = state;
      this->*placement.showing = state;
      return;
    }
  }
  // A view that has since been replaced: nothing changes.
}

// ============================================================================
// Interstitial and rewarded ads
// ============================================================================

std::shared_ptr<sdk::ads::InterstitialAd>& AdsManager::interstitialSlot(int slot) {
  switch (slot) {
    case 0:
      return interstitialAd0;
    case 1:
      return interstitialAd1;
    case 2:
      return interstitialAd2;
    case 3:
      return interstitialAd3;
    default:
      return interstitialAd4;
  }
}

void AdsManager::showAdmobInterstitial() {
  if (blockedOnLowMemory()) return;
  if (showAdmobInter0()) return;
  if (showAdmobInter1()) return;
  if (showAdmobInter2()) return;
  if (showAdmobInter3()) return;
  if (showAdmobInter4()) return;
  tryToLoadAllInterstitials();
}

void AdsManager::tryToLoadAllInterstitials() {
  // Calls made while earlier ones are pending add to them.
  invoke("loadAdMobInterstital0", 0.5);
  invoke("loadAdMobInterstital1", 1.0);
  invoke("loadAdMobInterstital2", 1.5);
  invoke("loadAdMobInterstital3", 2.0);
  invoke("loadAdMobInterstital4", 2.5);
}

void AdsManager::loadAdMobInterstital0() { loadAdMobInterstital(0); }
void AdsManager::loadAdMobInterstital1() { loadAdMobInterstital(1); }
void AdsManager::loadAdMobInterstital2() { loadAdMobInterstital(2); }
void AdsManager::loadAdMobInterstital3() { loadAdMobInterstital(3); }
void AdsManager::loadAdMobInterstital4() { loadAdMobInterstital(4); }

void AdsManager::loadAdMobInterstital(int slot) {
  if (blockedOnLowMemory()) return;
  auto& held = interstitialSlot(slot);
  if (held) {
    held->destroy();
    held.reset();
  }
  std::string id;
  if (ShowTestAds) {
    id = kTestInterstitialId;
  } else if (static_cast<int>(admobInterstitialIds.size()) > slot) {
    id = admobInterstitialIds[slot].value_or("");
  } else {
    return;
  }
  loadInterstitialAdCustom(slot, id);
}

void AdsManager::loadInterstitialAdCustom0(const std::string& _adUnit) { loadInterstitialAdCustom(0, _adUnit); }
void AdsManager::loadInterstitialAdCustom1(const std::string& _adUnit) { loadInterstitialAdCustom(1, _adUnit); }
void AdsManager::loadInterstitialAdCustom2(const std::string& _adUnit) { loadInterstitialAdCustom(2, _adUnit); }
void AdsManager::loadInterstitialAdCustom3(const std::string& _adUnit) { loadInterstitialAdCustom(3, _adUnit); }
void AdsManager::loadInterstitialAdCustom4(const std::string& _adUnit) { loadInterstitialAdCustom(4, _adUnit); }

void AdsManager::loadInterstitialAdCustom(int slot, const std::string& _adUnit) {
  network().load_interstitial(
      _adUnit, CreateAdRequest(),
      life_.guard([this, slot](std::shared_ptr<sdk::ads::InterstitialAd> ad, std::optional<sdk::ads::LoadError> error) {
        if (!ad || error) return;
        auto& held = interstitialSlot(slot);
        // Two loads of one slot may be in flight: the earlier ad is released,
        // not forgotten, when the later one takes its place.
        if (held && held != ad) held->destroy();
        held = ad;
        RegisterInterEvents(slot, ad);
      }));
}

void AdsManager::RegisterInterEvents0(const std::shared_ptr<sdk::ads::InterstitialAd>& ad) {
  RegisterInterEvents(0, ad);
}
void AdsManager::RegisterInterEvents1(const std::shared_ptr<sdk::ads::InterstitialAd>& ad) {
  RegisterInterEvents(1, ad);
}
void AdsManager::RegisterInterEvents2(const std::shared_ptr<sdk::ads::InterstitialAd>& ad) {
  RegisterInterEvents(2, ad);
}
void AdsManager::RegisterInterEvents3(const std::shared_ptr<sdk::ads::InterstitialAd>& ad) {
  RegisterInterEvents(3, ad);
}
void AdsManager::RegisterInterEvents4(const std::shared_ptr<sdk::ads::InterstitialAd>& ad) {
  RegisterInterEvents(4, ad);
}

void AdsManager::RegisterInterEvents(int slot, const std::shared_ptr<sdk::ads::InterstitialAd>& ad) {
  ad->on_impression(life_.guard([this] { isAdAlreadyShowing = true; }));
  ad->on_closed(life_.guard([this, slot] {
    wentToBackground = false;
    loadAdMobInterstital(slot);
    isAdAlreadyShowing = false;
  }));
}

bool AdsManager::showAdmobInter0() { return showAdmobInter(0); }
bool AdsManager::showAdmobInter1() { return showAdmobInter(1); }
bool AdsManager::showAdmobInter2() { return showAdmobInter(2); }
bool AdsManager::showAdmobInter3() { return showAdmobInter(3); }
bool AdsManager::showAdmobInter4() { return showAdmobInter(4); }

bool AdsManager::showAdmobInter(int slot) {
  auto& held = interstitialSlot(slot);
  if (held && held->can_show()) {
    held->show();
    tryToLoadAllInterstitials();
    return true;
  }
  return false;
}

void AdsManager::loadAdmobRewardedInterstitial() {
  if (blockedOnLowMemory()) return;
  if (rewardedInterstitialAD) {
    rewardedInterstitialAD->destroy();
    rewardedInterstitialAD.reset();
  }
  const std::string id = ShowTestAds ? kTestRewardedInterstitialId : admobRewardedInterstitialID.value_or("");
  network().load_rewarded_interstitial(id, CreateAdRequest(),
                                       life_.guard([this](std::shared_ptr<sdk::ads::RewardedInterstitialAd> ad,
                                                          std::optional<sdk::ads::LoadError> error) {
                                         if (!ad || error) return;
                                         if (rewardedInterstitialAD && rewardedInterstitialAD != ad)
                                           rewardedInterstitialAD->destroy();
                                         rewardedInterstitialAD = ad;
                                         RegisterRewardedInterEventHandlers(ad);
                                       }));
}

void AdsManager::RegisterRewardedInterEventHandlers(const std::shared_ptr<sdk::ads::RewardedInterstitialAd>& ad) {
  ad->on_impression(life_.guard([this] { isAdAlreadyShowing = true; }));
  ad->on_closed(life_.guard([this] {
    isAdAlreadyShowing = false;
    wentToBackground = false;
    loadAdmobRewardedInterstitial();
  }));
}

bool AdsManager::checkIfAdmobRewardedInterstitialIsLoaded() {
  if (blockedOnLowMemory()) return false;
  return rewardedInterstitialAD && rewardedInterstitialAD->can_show();
}

void AdsManager::ShowAdmobRewardedInterstitial() {
  if (blockedOnLowMemory()) return;
  if (rewardedInterstitialAD && rewardedInterstitialAD->can_show()) {
    // The reward changes nothing in the game.
    rewardedInterstitialAD->show([](const sdk::ads::Reward&) {});
  } else {
    loadAdmobRewardedInterstitial();
  }
}

void AdsManager::LoadVideoAD() {
  if (blockedOnLowMemory()) return;
  if (videoAD) {
    videoAD->destroy();
    videoAD.reset();
  }
  const std::string id = ShowTestAds ? kTestRewardedVideoId : admobRewardedVideoID.value_or("");
  network().load_rewarded(
      id, CreateAdRequest(),
      life_.guard([this](std::shared_ptr<sdk::ads::RewardedAd> ad, std::optional<sdk::ads::LoadError> error) {
        if (!ad || error) return;
        if (videoAD && videoAD != ad) videoAD->destroy();
        videoAD = ad;
        RegisterRewardedVideoEventHandlers(ad);
      }));
}

void AdsManager::RegisterRewardedVideoEventHandlers(const std::shared_ptr<sdk::ads::RewardedAd>& ad) {
  ad->on_impression(life_.guard([this] { isAdAlreadyShowing = true; }));
  ad->on_closed(life_.guard([this] {
    isAdAlreadyShowing = false;
    wentToBackground = false;
    LoadVideoAD();
  }));
}

void AdsManager::ShowAdmobRewardedVideoAd() {
  if (blockedOnLowMemory()) return;
  if (videoAD && videoAD->can_show()) {
    videoAD->show([](const sdk::ads::Reward&) {});
  } else {
    LoadVideoAD();
  }
}

bool AdsManager::CheckIfAdmobRewardedVideoIsReady() {
  if (blockedOnLowMemory()) return false;
  if (videoAD) {
    if (videoAD->can_show()) return true;
    LoadVideoAD();
    return false;
  }
  return false;
}

bool AdsManager::CheckIfAdmobRewardVideoRewardInterIsLoaded() {
  if (blockedOnLowMemory()) return false;
  if (videoAD && videoAD->can_show()) return true;
  return checkIfAdmobRewardedInterstitialIsLoaded();
}

void AdsManager::ShowAdmobRewardVideoRewardInter() {
  if (blockedOnLowMemory()) return;
  if (videoAD && videoAD->can_show()) {
    ShowAdmobRewardedVideoAd();
  } else if (checkIfAdmobRewardedInterstitialIsLoaded()) {
    ShowAdmobRewardedInterstitial();
    LoadVideoAD();
  } else {
    LoadVideoAD();
    invoke("loadAdmobRewardedInterstitial", 1.0);
  }
}

// ============================================================================
// App-open ads
// ============================================================================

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
  if (blockedOnLowMemory()) return;
  if (!thisAppOpenAd || !thisAppOpenAd->can_show()) LoadAppOpenAd();
  if (thisAppOpenAd && thisAppOpenAd->can_show() && !isShowingAppOpenAd) {
    thisAppOpenAd->show();
    HideBannersForAppOpenAd();
  }
}

void AdsManager::LoadAppOpenAd() {
  if (blockedOnLowMemory()) return;
  if (thisAppOpenAd) {
    thisAppOpenAd->destroy();
    thisAppOpenAd.reset();
  }
  const std::string id = ShowTestAds ? kTestAppOpenId : appOpenAdID.value_or("");
  network().load_app_open(
      id, CreateAdRequest(),
      life_.guard([this](std::shared_ptr<sdk::ads::AppOpenAd> ad, std::optional<sdk::ads::LoadError> error) {
        if (ad && !error) {
          if (thisAppOpenAd && thisAppOpenAd != ad) thisAppOpenAd->destroy();
          thisAppOpenAd = ad;
          RegisterAppOpenEventHandlers(ad);
          return;
        }
        engine().errors().write(error ? error->to_string() : "app-open ad failed to load");
      }));
}

bool AdsManager::IsAdAvailable() const { return thisAppOpenAd && thisAppOpenAd->can_show(); }

void AdsManager::RegisterAppOpenEventHandlers(const std::shared_ptr<sdk::ads::AppOpenAd>& ad) {
  ad->on_impression(life_.guard([this] { isShowingAppOpenAd = true; }));
  ad->on_closed(life_.guard([this] {
    isShowingAppOpenAd = false;
    // The closed ad is released as it is dropped, so none outlives its use.
    if (thisAppOpenAd) thisAppOpenAd->destroy();
    thisAppOpenAd.reset();
    wentToBackground = false;
    LoadAppOpenAd();
    ShowBannersForAppOpenAd();
  }));
  ad->on_failed_to_show(life_.guard([this](const sdk::ads::AdError&) {
    isShowingAppOpenAd = false;
    if (thisAppOpenAd) thisAppOpenAd->destroy();
    thisAppOpenAd.reset();
    ShowBannersForAppOpenAd();
  }));
}

void AdsManager::HideBannersForAppOpenAd() {
  if (blockedOnLowMemory()) return;
  walkBannersForAppOpenAd(false);
}

void AdsManager::ShowBannersForAppOpenAd() {
  if (blockedOnLowMemory()) return;
  walkBannersForAppOpenAd(true);
}

void AdsManager::walkBannersForAppOpenAd(bool show) {
  // Standard, then medium rectangle (top, top-left, top-right, centre,
  // bottom, bottom-left, bottom-right); full-width adaptive top, bottom,
  // centre; width-500 adaptive; smart bottom, smart top. Flags stay as they
  // are: the Showing flags name the banners to put back.
  static constexpr int kOrder[26] = {1,  3,  4,  7,  2,  5,  6,  8,  10, 11, 14, 9,  12,
                                     13, 16, 17, 15, 19, 20, 21, 18, 22, 23, 24, 26, 25};
  for (const int number : kOrder) {
    const Placement& placement = kPlacements[number - 1];
    const BannerView& view = this->*placement.view;
    if (!view || !(this->*placement.showing)) continue;
    if (show)
      view->show();
    else
      view->hide();
  }
}

// ============================================================================
// Initialisation and load schedule
// ============================================================================

void AdsManager::InitializeAdmob() {
  if (blockedOnLowMemory()) return;
  checkForAdIds();
  network().initialize(life_.guard([this](const sdk::ads::InitializationStatus&) { OnInitializationComp(); }));
}

void AdsManager::checkForAdIds() {
  // Entry 0 only; a null entry 0 stays null, later empty entries are replaced
  // when the rotation meets them.
  if (!admobBannerIds.empty() && admobBannerIds[0] == std::string()) admobBannerIds[0] = kTestBannerId;
  for (AdUnitId& id : admobInterstitialIds)
    if (!id || id->empty()) id = kTestInterstitialId;
  if (!admobRewardedInterstitialID || admobRewardedInterstitialID->empty())
    admobRewardedInterstitialID = kTestRewardedInterstitialId;
  if (!admobRewardedVideoID || admobRewardedVideoID->empty()) admobRewardedVideoID = kTestRewardedVideoId;
  if (!appOpenAdID || appOpenAdID->empty()) appOpenAdID = kFallbackAppOpenId;
}

void AdsManager::OnInitializationComp() {
  invoke("LoadVideoAD", 5.0);
  tryToLoadAllInterstitials();
  invoke("loadAdmobRewardedInterstitial", 6.0);
  if (showAppOpenAd) LoadAppOpenAd();
}

// ============================================================================
// Scene table
// ============================================================================

namespace {

// An identifier of the scene file: a string, or null.
AdUnitId readAdUnit(const engine::FieldReader& reader, const nlohmann::json& value) {
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) reader.fail("an ad-unit identifier must be a string or null");
  return value.get<std::string>();
}

std::vector<AdUnitId> readAdUnits(const engine::FieldReader& reader) {
  if (!reader.json().is_array()) reader.fail("expected an array of ad-unit identifiers (strings or null)");
  std::vector<AdUnitId> ids;
  for (const auto& entry : reader.json()) ids.push_back(readAdUnit(reader, entry));
  return ids;
}

}  // namespace

void AdsManager::describe(engine::TypeRegistry& types) {
  using Reader = std::function<void(AdsManager&, const engine::FieldReader&)>;
  types.add<AdsManager>("AdsManager")
      .field("screenOrientation", Reader([](AdsManager& self, const engine::FieldReader& r) {
               const auto& value = r.json();
               const auto orientation =
                   value.is_string() ? engine::screen_orientation_from_name(value.get<std::string>()) : std::nullopt;
               if (!orientation)
                 r.fail(
                     "expected \"Portrait\", \"PortraitUpsideDown\", \"LandscapeLeft\", \"LandscapeRight\" or "
                     "\"AutoRotation\"");
               self.screenOrientation = *orientation;
             }))
      .field("showAppOpenAd", &AdsManager::showAppOpenAd)
      .field("StopShowingAdsOnLowEndDevices", &AdsManager::StopShowingAdsOnLowEndDevices)
      .field("admobBannerIds",
             Reader([](AdsManager& self, const engine::FieldReader& r) { self.admobBannerIds = readAdUnits(r); }))
      .field("admobInterstitialIds",
             Reader([](AdsManager& self, const engine::FieldReader& r) { self.admobInterstitialIds = readAdUnits(r); }))
      .field("admobRewardedInterstitialID", Reader([](AdsManager& self, const engine::FieldReader& r) {
               self.admobRewardedInterstitialID = readAdUnit(r, r.json());
             }))
      .field("admobRewardedVideoID", Reader([](AdsManager& self, const engine::FieldReader& r) {
               self.admobRewardedVideoID = readAdUnit(r, r.json());
             }))
      .field("appOpenAdID",
             Reader([](AdsManager& self, const engine::FieldReader& r) { self.appOpenAdID = readAdUnit(r, r.json()); }))
      .field("ShowTestAds", &AdsManager::ShowTestAds)
      .field("minRamSize", &AdsManager::minRamSize)
      // Banner placements.
      .operation("showAdMobBannerTop", &AdsManager::showAdMobBannerTop)
      .operation("showAdMobBannerBottom", &AdsManager::showAdMobBannerBottom)
      .operation("showAdMobBannerTopLeft", &AdsManager::showAdMobBannerTopLeft)
      .operation("showAdMobBannerTopRight", &AdsManager::showAdMobBannerTopRight)
      .operation("showAdMobBannerBottomLeft", &AdsManager::showAdMobBannerBottomLeft)
      .operation("showAdMobBannerBottomRight", &AdsManager::showAdMobBannerBottomRight)
      .operation("showAdMobBannerCenter", &AdsManager::showAdMobBannerCenter)
      .operation("showAdMobRectangleBannerTop", &AdsManager::showAdMobRectangleBannerTop)
      .operation("showAdMobRectangleBannerBottom", &AdsManager::showAdMobRectangleBannerBottom)
      .operation("showAdMobRectangleBannerTopLeft", &AdsManager::showAdMobRectangleBannerTopLeft)
      .operation("showAdMobRectangleBannerTopRight", &AdsManager::showAdMobRectangleBannerTopRight)
      .operation("showAdMobRectangleBannerBottomLeft", &AdsManager::showAdMobRectangleBannerBottomLeft)
      .operation("showAdMobRectangleBannerBottomRight", &AdsManager::showAdMobRectangleBannerBottomRight)
      .operation("showAdMobRectangleBannerCenter", &AdsManager::showAdMobRectangleBannerCenter)
      .operation("showAdmobAdpativeBannerCenter", &AdsManager::showAdmobAdpativeBannerCenter)
      .operation("showAdmobAdpativeBannerTop", &AdsManager::showAdmobAdpativeBannerTop)
      .operation("showAdmobAdpativeBannerBottom", &AdsManager::showAdmobAdpativeBannerBottom)
      .operation("showAdmobAdpativeBannerTopCustomWidth", &AdsManager::showAdmobAdpativeBannerTopCustomWidth)
      .operation("showAdmobAdpativeBannerTopLeftCustomWidth", &AdsManager::showAdmobAdpativeBannerTopLeftCustomWidth)
      .operation("showAdmobAdpativeBannerTopRightCustomWidth", &AdsManager::showAdmobAdpativeBannerTopRightCustomWidth)
      .operation("showAdmobAdpativeBannerBottomCustomWidth", &AdsManager::showAdmobAdpativeBannerBottomCustomWidth)
      .operation("showAdmobAdpativeBannerBottomLeftCustomWidth",
                 &AdsManager::showAdmobAdpativeBannerBottomLeftCustomWidth)
      .operation("showAdmobAdpativeBannerBottomRightCustomWidth",
                 &AdsManager::showAdmobAdpativeBannerBottomRightCustomWidth)
      .operation("showAdmobSmartBannerTop", &AdsManager::showAdmobSmartBannerTop)
      .operation("showAdmobSmartBannerBottom", &AdsManager::showAdmobSmartBannerBottom)
      .operation("hideAdmobTopBanner", &AdsManager::hideAdmobTopBanner)
      .operation("hideAdmobBottomBanner", &AdsManager::hideAdmobBottomBanner)
      .operation("hideAdmobTopLeftBanner", &AdsManager::hideAdmobTopLeftBanner)
      .operation("hideAdmobTopRightBanner", &AdsManager::hideAdmobTopRightBanner)
      .operation("hideAdmobBottomLeftBanner", &AdsManager::hideAdmobBottomLeftBanner)
      .operation("hideAdmobBottomRightBanner", &AdsManager::hideAdmobBottomRightBanner)
      .operation("hideAdmobCenterBanner", &AdsManager::hideAdmobCenterBanner)
      .operation("hideAllAdmobBanners", &AdsManager::hideAllAdmobBanners)
      // Interstitial and rewarded ads.
      .operation("showAdmobInterstitial", &AdsManager::showAdmobInterstitial)
      .operation("ShowAdmobRewardedInterstitial", &AdsManager::ShowAdmobRewardedInterstitial)
      .operation("ShowAdmobRewardVideoRewardInter", &AdsManager::ShowAdmobRewardVideoRewardInter)
      .operation("ShowAdmobRewardedVideoAd", &AdsManager::ShowAdmobRewardedVideoAd)
      .operation("tryToLoadAllInterstitials", &AdsManager::tryToLoadAllInterstitials)
      .operation("loadAdMobInterstital0", &AdsManager::loadAdMobInterstital0)
      .operation("loadAdMobInterstital1", &AdsManager::loadAdMobInterstital1)
      .operation("loadAdMobInterstital2", &AdsManager::loadAdMobInterstital2)
      .operation("loadAdMobInterstital3", &AdsManager::loadAdMobInterstital3)
      .operation("loadAdMobInterstital4", &AdsManager::loadAdMobInterstital4)
      .operation("loadInterstitialAdCustom0", &AdsManager::loadInterstitialAdCustom0)
      .operation("loadInterstitialAdCustom1", &AdsManager::loadInterstitialAdCustom1)
      .operation("loadInterstitialAdCustom2", &AdsManager::loadInterstitialAdCustom2)
      .operation("loadInterstitialAdCustom3", &AdsManager::loadInterstitialAdCustom3)
      .operation("loadInterstitialAdCustom4", &AdsManager::loadInterstitialAdCustom4)
      .operation("loadAdmobRewardedInterstitial", &AdsManager::loadAdmobRewardedInterstitial)
      .operation("LoadVideoAD", &AdsManager::LoadVideoAD)
      // App-open ads.
      .operation("LoadAppOpenAd", &AdsManager::LoadAppOpenAd)
      .operation("ShowAdmobAppOpenAd", &AdsManager::ShowAdmobAppOpenAd)
      .operation("DelayInAppOpen", &AdsManager::DelayInAppOpen)
      .operation("HideBannersForAppOpenAd", &AdsManager::HideBannersForAppOpenAd)
      .operation("ShowBannersForAppOpenAd", &AdsManager::ShowBannersForAppOpenAd)
      // Initialisation and load schedule.
      .operation("InitializeAdmob", &AdsManager::InitializeAdmob)
      .operation("checkForAdIds", &AdsManager::checkForAdIds)
      .operation("OnInitializationComp", &AdsManager::OnInitializationComp);
}

}  // namespace game
