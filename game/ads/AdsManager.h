#pragma once
// The ad service: one long-lived component that owns every advertisement of
// the app (26 banner placements, five interstitial slots, a rewarded
// interstitial, a rewarded ad and an app-open ad), chooses the ad-unit
// identifier of every request and keeps ads off devices with little memory.
// It lives on an object of the splash scene that survives every scene load;
// every screen reaches it through AdsManager::instance.
//
// One file a section: AdsManager.cpp start-up, identifiers, the low-memory
// gate, initialisation with its load schedule and the scene table;
// AdsManager_banners.cpp the banner placements; AdsManager_fullscreen.cpp the
// interstitial and rewarded ads; AdsManager_appopen.cpp the app-open ads.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/platform/screen_orientation.h"
#include "game/ads/LifeToken.h"
#include "sdk/ads/ad_network.h"

namespace engine {
class TypeRegistry;
template <class T>
class TypeBuilder;
}  // namespace engine

namespace game {

// An ad-unit identifier as configured in the scene; null is not the same as
// the empty string (the identifier rules tell them apart).
using AdUnitId = std::optional<std::string>;

class AdsManager : public engine::Component {
 public:
  using BannerView = std::shared_ptr<sdk::ads::BannerView>;

  // One banner placement: a size at a screen position. Its hide group is its
  // position: one hide operation hides every placement at a position.
  struct BannerPlacement {
    // The view field's name; its flags add Loaded and Showing to it.
    const char* view_name;
    // Null for the one placement that has no show operation.
    const char* show_operation;
    sdk::ads::AdSize size;
    sdk::ads::AdPosition position;
  };
  // Placements 1 to 26, in the declaration order of their view fields.
  static const std::array<BannerPlacement, 26> kBannerPlacements;

  // What one placement holds.
  struct Banner {
    // Null until first created.
    BannerView view;
    // The view has loaded an ad.
    bool loaded = false;
    // The placement is meant to be on screen.
    bool showing = false;
  };

  static constexpr int kInterstitialSlots = 5;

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
  // Entry N - 1 holds placement N of kBannerPlacements.
  std::array<Banner, 26> bannerViews;
  // interstitialAd[N] is slot N, null when empty.
  std::array<std::shared_ptr<sdk::ads::InterstitialAd>, kInterstitialSlots> interstitialAd;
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
  // Runs one of the banner show or hide operations by its name
  // ("showAdMobBannerTopLeft", "hideAdmobTopLeftBanner").
  void banner_operation(std::string_view operation);
  // A placement's state by the name of its view field ("bannerViewTopLeft").
  Banner& banner(std::string_view view_name);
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
  // The slot loader of each slot; the scene table names it
  // "loadAdMobInterstital0" to "loadAdMobInterstital4".
  void loadAdMobInterstital(int slot);
  void loadInterstitialAdCustom(int slot, const std::string& _adUnit);
  void RegisterInterEvents(int slot, const std::shared_ptr<sdk::ads::InterstitialAd>& ad);
  bool showAdmobInter(int slot);
  void loadAdmobRewardedInterstitial();
  void LoadVideoAD();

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
  struct HideOperation;
  static const HideOperation kHideOperations[7];

  // Each section adds its operations to the scene table.
  static void describe_banners(engine::TypeBuilder<AdsManager>& type);
  static void describe_full_screen(engine::TypeBuilder<AdsManager>& type);
  static void describe_app_open(engine::TypeBuilder<AdsManager>& type);

  bool blocked_on_low_memory() const;
  sdk::ads::AdNetwork& network() const;
  void show_placement(const BannerPlacement& placement);
  void hide_position(sdk::ads::AdPosition position);
  BannerView load_new_banner(BannerView view, sdk::ads::AdSize size, sdk::ads::AdPosition position,
                             sdk::ads::AdRequest request);
  std::string next_banner_id();
  void walk_banners_for_app_open_ad(bool show);
  // Two loads of one holder may be in flight: the earlier ad is released, not
  // forgotten, when the later one takes its place.
  template <class Ad>
  static void hold(std::shared_ptr<Ad>& held, const std::shared_ptr<Ad>& ad) {
    if (held && held != ad) held->destroy();
    held = ad;
  }
  // A holder let go of its ad: the network releases it too.
  template <class Ad>
  static void release(std::shared_ptr<Ad>& held) {
    if (!held) return;
    held->destroy();
    held.reset();
  }
  template <class Ad>
  void load_rewarded(std::shared_ptr<Ad>& held, const char* test_id, const AdUnitId& configured,
                     void (AdsManager::*reload)());
  template <class Ad>
  void show_rewarded(std::shared_ptr<Ad>& held, void (AdsManager::*load)());

  bool awake_ = false;
  LifeToken life_;
};

}  // namespace game
