#pragma once
// The ad service: one long-lived component that owns every advertisement of
// the app (26 banner placements, five interstitial slots, a rewarded
// interstitial, a rewarded ad and an app-open ad), chooses the ad-unit
// identifier of every request and keeps ads off devices with little memory.
// It lives on an object of the splash scene that survives every scene load;
// every screen reaches it through AdsManager::instance.
//
// Sections, in the order of the .cpp: start-up, identifiers and the
// low-memory gate; banner placements; interstitial and rewarded ads; app-open
// ads; initialisation and the load schedule.

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/platform/screen_orientation.h"
#include "game/ads/LifeToken.h"
#include "sdk/ads/ad_network.h"

namespace engine {
class TypeRegistry;
}

namespace game {

// An ad-unit identifier as configured in the scene; null is not the same as
// the empty string (the identifier rules tell them apart).
using AdUnitId = std::optional<std::string>;

class AdsManager : public engine::Component {
 public:
  using BannerView = std::shared_ptr<sdk::ads::BannerView>;

  // The ad service; null until the first one starts.
  static AdsManager* instance;
  // The ad service for callers that expect it to exist: a missing one stops
  // the calling handler like a missing scene reference.
  static AdsManager& current();

  // The network's public test identifiers.
  static constexpr const char* kTestBannerId = "ca-app-pub-3940256099942544/6300978111";
  static constexpr const char* kTestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
  static constexpr const char* kTestRewardedInterstitialId = "ca-app-pub-3940256099942544/5354046379";
  static constexpr const char* kTestRewardedVideoId = "ca-app-pub-3940256099942544/5224354917";
  // An empty app-open identifier falls back to the first; ShowTestAds uses the second.
  static constexpr const char* kFallbackAppOpenId = "ca-app-pub-3940256099942544/3419835294";
  static constexpr const char* kTestAppOpenId = "ca-app-pub-3940256099942544/9257395921";

  // --- Fields, in declaration order -----------------------------------------
  // The view of each banner placement, null until first created.
  BannerView bannerViewTop, bannerViewBottom, bannerViewTopLeft, bannerViewTopRight, bannerViewBottomLeft,
      bannerViewBottomRight, bannerViewCenter, bannerViewRectangleTop, bannerViewRectangleBottom,
      bannerViewRectangleTopLeft, bannerViewRectangleTopRight, bannerViewRectangleBottomLeft,
      bannerViewRectangleBottomRight, bannerViewRectangleCenter, bannerViewFullAdaptiveCentre,
      bannerViewFullAdaptiveTop, bannerViewFullAdaptiveBottom, bannerViewCustomWidthAdaptiveCentre,
      bannerViewCustomWidthAdaptiveTop, bannerViewCustomWidthAdaptiveTopLeft, bannerViewCustomWidthAdaptiveTopRight,
      bannerViewCustomWidthAdaptiveBottom, bannerViewCustomWidthAdaptiveBottomLeft,
      bannerViewCustomWidthAdaptiveBottomRight, bannerViewSmartTop, bannerViewSmartBottom;
  // The placement's view has loaded an ad.
  bool bannerViewTopLoaded = false, bannerViewBottomLoaded = false, bannerViewTopLeftLoaded = false,
       bannerViewTopRightLoaded = false, bannerViewBottomLeftLoaded = false, bannerViewBottomRightLoaded = false,
       bannerViewCenterLoaded = false, bannerViewRectangleTopLoaded = false, bannerViewRectangleBottomLoaded = false,
       bannerViewRectangleTopLeftLoaded = false, bannerViewRectangleTopRightLoaded = false,
       bannerViewRectangleBottomLeftLoaded = false, bannerViewRectangleBottomRightLoaded = false,
       bannerViewRectangleCenterLoaded = false, bannerViewFullAdaptiveCentreLoaded = false,
       bannerViewFullAdaptiveTopLoaded = false, bannerViewFullAdaptiveBottomLoaded = false,
       bannerViewCustomWidthAdaptiveCentreLoaded = false, bannerViewCustomWidthAdaptiveTopLoaded = false,
       bannerViewCustomWidthAdaptiveTopLeftLoaded = false, bannerViewCustomWidthAdaptiveTopRightLoaded = false,
       bannerViewCustomWidthAdaptiveBottomLoaded = false, bannerViewCustomWidthAdaptiveBottomLeftLoaded = false,
       bannerViewCustomWidthAdaptiveBottomRightLoaded = false, bannerViewSmartTopLoaded = false,
       bannerViewSmartBottomLoaded = false;
  // The placement is meant to be on screen.
  bool bannerViewTopShowing = false, bannerViewBottomShowing = false, bannerViewTopLeftShowing = false,
       bannerViewTopRightShowing = false, bannerViewBottomLeftShowing = false, bannerViewBottomRightShowing = false,
       bannerViewCenterShowing = false, bannerViewRectangleTopShowing = false, bannerViewRectangleBottomShowing = false,
       bannerViewRectangleTopLeftShowing = false, bannerViewRectangleTopRightShowing = false,
       bannerViewRectangleBottomLeftShowing = false, bannerViewRectangleBottomRightShowing = false,
       bannerViewRectangleCenterShowing = false, bannerViewFullAdaptiveCentreShowing = false,
       bannerViewFullAdaptiveTopShowing = false, bannerViewFullAdaptiveBottomShowing = false,
       bannerViewCustomWidthAdaptiveCentreShowing = false, bannerViewCustomWidthAdaptiveTopShowing = false,
       bannerViewCustomWidthAdaptiveTopLeftShowing = false, bannerViewCustomWidthAdaptiveTopRightShowing = false,
       bannerViewCustomWidthAdaptiveBottomShowing = false, bannerViewCustomWidthAdaptiveBottomLeftShowing = false,
       bannerViewCustomWidthAdaptiveBottomRightShowing = false, bannerViewSmartTopShowing = false,
       bannerViewSmartBottomShowing = false;
  // The five interstitial slots, null when empty.
  std::shared_ptr<sdk::ads::InterstitialAd> interstitialAd0, interstitialAd1, interstitialAd2, interstitialAd3,
      interstitialAd4;
  std::shared_ptr<sdk::ads::RewardedInterstitialAd> rewardedInterstitialAD;
  std::shared_ptr<sdk::ads::RewardedAd> videoAD;
  std::shared_ptr<sdk::ads::AppOpenAd> thisAppOpenAd;
  // Configuration (set in the scene).
  engine::ScreenOrientation screenOrientation = engine::ScreenOrientation::LandscapeLeft;
  bool showAppOpenAd = false;
  bool StopShowingAdsOnLowEndDevices = false;
  std::vector<AdUnitId> admobBannerIds;
  std::vector<AdUnitId> admobInterstitialIds;
  AdUnitId admobRewardedInterstitialID;
  AdUnitId admobRewardedVideoID;
  AdUnitId appOpenAdID;
  bool ShowTestAds = false;
  // State.
  int minRamSize = 0;
  bool isAdAlreadyShowing = false;
  float deviceRam = 0.0f;
  bool wentToBackground = false;
  int bannerInc = 0;
  bool isShowingAppOpenAd = false;

  // --- Start-up, identifiers, low-memory gate --------------------------------
  void on_enable() override;
  void on_destroy() override;
  sdk::ads::AdRequest CreateAdRequest();

  // --- Banner placements ------------------------------------------------------
  void showAdMobBannerTop();
  void showAdMobBannerBottom();
  void showAdMobBannerTopLeft();
  void showAdMobBannerTopRight();
  void showAdMobBannerBottomLeft();
  void showAdMobBannerBottomRight();
  void showAdMobBannerCenter();
  void showAdMobRectangleBannerTop();
  void showAdMobRectangleBannerBottom();
  void showAdMobRectangleBannerTopLeft();
  void showAdMobRectangleBannerTopRight();
  void showAdMobRectangleBannerBottomLeft();
  void showAdMobRectangleBannerBottomRight();
  void showAdMobRectangleBannerCenter();
  void showAdmobAdpativeBannerCenter();
  void showAdmobAdpativeBannerTop();
  void showAdmobAdpativeBannerBottom();
  void showAdmobAdpativeBannerTopCustomWidth();
  void showAdmobAdpativeBannerTopLeftCustomWidth();
  void showAdmobAdpativeBannerTopRightCustomWidth();
  void showAdmobAdpativeBannerBottomCustomWidth();
  void showAdmobAdpativeBannerBottomLeftCustomWidth();
  void showAdmobAdpativeBannerBottomRightCustomWidth();
  void showAdmobSmartBannerTop();
  void showAdmobSmartBannerBottom();

  void hideAdmobTopBanner();
  void hideAdmobBottomBanner();
  void hideAdmobTopLeftBanner();
  void hideAdmobTopRightBanner();
  void hideAdmobBottomLeftBanner();
  void hideAdmobBottomRightBanner();
  void hideAdmobCenterBanner();
  void hideAllAdmobBanners();

  BannerView showAdmobBanner(BannerView view, sdk::ads::AdSize size, sdk::ads::AdPosition position);
  BannerView ShowAdmobBannerCollapsible(BannerView view, sdk::ads::AdSize size, sdk::ads::AdPosition position);
  void ListenToAdEvents(const BannerView& _view);
  void changeBannerBools(const sdk::ads::BannerView* _view, bool state);

  // --- Interstitial and rewarded ads -----------------------------------------
  void showAdmobInterstitial();
  bool checkIfAdmobRewardedInterstitialIsLoaded();
  void ShowAdmobRewardedInterstitial();
  bool CheckIfAdmobRewardVideoRewardInterIsLoaded();
  void ShowAdmobRewardVideoRewardInter();
  void ShowAdmobRewardedVideoAd();
  bool CheckIfAdmobRewardedVideoIsReady();

  void tryToLoadAllInterstitials();
  void loadAdMobInterstital0();
  void loadAdMobInterstital1();
  void loadAdMobInterstital2();
  void loadAdMobInterstital3();
  void loadAdMobInterstital4();
  void loadInterstitialAdCustom0(const std::string& _adUnit);
  void loadInterstitialAdCustom1(const std::string& _adUnit);
  void loadInterstitialAdCustom2(const std::string& _adUnit);
  void loadInterstitialAdCustom3(const std::string& _adUnit);
  void loadInterstitialAdCustom4(const std::string& _adUnit);
  void RegisterInterEvents0(const std::shared_ptr<sdk::ads::InterstitialAd>& ad);
  void RegisterInterEvents1(const std::shared_ptr<sdk::ads::InterstitialAd>& ad);
  void RegisterInterEvents2(const std::shared_ptr<sdk::ads::InterstitialAd>& ad);
  void RegisterInterEvents3(const std::shared_ptr<sdk::ads::InterstitialAd>& ad);
  void RegisterInterEvents4(const std::shared_ptr<sdk::ads::InterstitialAd>& ad);
  bool showAdmobInter0();
  bool showAdmobInter1();
  bool showAdmobInter2();
  bool showAdmobInter3();
  bool showAdmobInter4();
  void loadAdmobRewardedInterstitial();
  void RegisterRewardedInterEventHandlers(const std::shared_ptr<sdk::ads::RewardedInterstitialAd>& ad);
  void LoadVideoAD();
  void RegisterRewardedVideoEventHandlers(const std::shared_ptr<sdk::ads::RewardedAd>& ad);

  // --- App-open ads -------------------------------------------------------------
  void on_app_pause(bool to_background) override;
  void LoadAppOpenAd();
  void ShowAdmobAppOpenAd();
  bool IsAdAvailable() const;
  void DelayInAppOpen();
  void HideBannersForAppOpenAd();
  void ShowBannersForAppOpenAd();
  void RegisterAppOpenEventHandlers(const std::shared_ptr<sdk::ads::AppOpenAd>& ad);

  // --- Initialisation and load schedule ---------------------------------------
  void InitializeAdmob();
  void checkForAdIds();
  void OnInitializationComp();

  static void describe(engine::TypeRegistry& types);

 private:
  struct Placement;
  static const Placement kPlacements[26];

  bool blockedOnLowMemory() const;
  sdk::ads::AdNetwork& network() const;
  void showPlacement(int number, sdk::ads::AdSize size, sdk::ads::AdPosition position);
  void hidePlacements(std::initializer_list<int> numbers);
  std::string nextBannerId();
  std::shared_ptr<sdk::ads::InterstitialAd>& interstitialSlot(int slot);
  void loadAdMobInterstital(int slot);
  void loadInterstitialAdCustom(int slot, const std::string& _adUnit);
  void RegisterInterEvents(int slot, const std::shared_ptr<sdk::ads::InterstitialAd>& ad);
  bool showAdmobInter(int slot);
  void walkBannersForAppOpenAd(bool show);

  bool awake_ = false;
  LifeToken life_;
};

}  // namespace game
