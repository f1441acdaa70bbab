// The ad service, followed through the stand-in network's request log:
// banner rotation and replacement, the interstitial schedule, the low-memory
// gate, the identifier rules and the app-open reaction to the background.

#include "game/ads/AdsManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/core/error_log.h"
#include "tests/game/ads/ads_fixture.h"

namespace {

using ads_testing::AdsService;
using sdk::ads::AdFormat;

constexpr double kFrame = testing_support::kFrame;

// --- Banner placements -------------------------------------------------------

struct Rotation {
  const char* name;
  std::vector<game::AdUnitId> ids;
  bool test_ads;
  std::vector<std::string> units;  // of four creations in a row
  std::vector<int> banner_inc;     // after each creation
};

class BannerRotation : public ::testing::TestWithParam<Rotation> {};

TEST_P(BannerRotation, EachCreationTakesTheNextIdentifier) {
  AdsService s;
  s.ads->admobBannerIds = GetParam().ids;
  s.ads->ShowTestAds = GetParam().test_ads;
  // Creations of different placements share the rotation.
  std::vector<int> inc;
  for (const char* show :
       {"showAdMobBannerTop", "showAdMobBannerBottom", "showAdMobBannerTopLeft", "showAdMobRectangleBannerCenter"}) {
    s.call(show);
    inc.push_back(s.ads->bannerInc);
  }
  EXPECT_EQ(s.units(AdFormat::Banner), GetParam().units);
  EXPECT_EQ(inc, GetParam().banner_inc);
}

const std::string kTestBanner = "ca-app-pub-3940256099942544/6300978111";

INSTANTIATE_TEST_SUITE_P(
    AdsManager, BannerRotation,
    ::testing::Values(
        Rotation{"EmptyEntryUsesTheTestId", {"A", "", "C"}, false, {"A", kTestBanner, "C", "A"}, {1, 2, 0, 1}},
        Rotation{"OneEntryKeepsBannerIncAtZero", {"A"}, false, {"A", "A", "A", "A"}, {0, 0, 0, 0}},
        Rotation{
            "EmptyArrayUsesTheTestId", {}, false, {kTestBanner, kTestBanner, kTestBanner, kTestBanner}, {0, 0, 0, 0}},
        Rotation{"TestAdsNeverMoveTheRotation",
                 {"A", "B"},
                 true,
                 {kTestBanner, kTestBanner, kTestBanner, kTestBanner},
                 {0, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdsManager, SecondShowBeforeTheLoadDestroysAndRecreatesTheView) {
  AdsService s;
  s.ads->admobBannerIds = {"A", "B"};
  s.call("showAdMobBannerTopLeft");
  const auto first = s.banner("bannerViewTopLeft").view;
  s.call("showAdMobBannerTopLeft");
  ASSERT_NE(s.banner("bannerViewTopLeft").view, first);
  EXPECT_TRUE(first->destroyed());
  EXPECT_EQ(s.units(AdFormat::Banner), (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(s.ads->bannerInc, 0);  // advanced twice, wrapped
  EXPECT_EQ(s.network->live_objects(), 1u);
  s.run_for(0.3);
  EXPECT_TRUE(s.banner("bannerViewTopLeft").loaded);
  EXPECT_TRUE(s.banner("bannerViewTopLeft").showing);
  EXPECT_TRUE(s.banner("bannerViewTopLeft").view->visible());
}

TEST(AdsManager, HideKeepsTheViewForALaterShowWithoutANewRequest) {
  AdsService s;
  s.call("showAdMobBannerTopLeft");
  s.run_for(0.3);
  const auto view = s.banner("bannerViewTopLeft").view;
  ASSERT_TRUE(view->visible());
  s.call("hideAdmobTopLeftBanner");
  EXPECT_FALSE(view->visible());
  EXPECT_FALSE(s.banner("bannerViewTopLeft").showing);
  EXPECT_TRUE(s.banner("bannerViewTopLeft").loaded);
  s.call("showAdMobBannerTopLeft");
  EXPECT_EQ(s.banner("bannerViewTopLeft").view, view);
  EXPECT_TRUE(view->visible());
  EXPECT_TRUE(s.banner("bannerViewTopLeft").showing);
  EXPECT_EQ(s.requests(AdFormat::Banner).size(), 1u);
}

TEST(AdsManager, EventsOfAReplacedViewChangeNothing) {
  AdsService s;
  s.call("showAdMobBannerTopLeft");
  const auto replaced = s.banner("bannerViewTopLeft").view;
  s.call("showAdMobBannerTopLeft");
  replaced->simulate_loaded();
  EXPECT_FALSE(s.banner("bannerViewTopLeft").loaded);
  EXPECT_FALSE(s.banner("bannerViewTopLeft").showing);
  s.run_for(0.3);
  ASSERT_TRUE(s.banner("bannerViewTopLeft").loaded);
  replaced->simulate_load_failed({AdFormat::Banner, 3, "No fill."});
  EXPECT_TRUE(s.banner("bannerViewTopLeft").loaded);
  EXPECT_TRUE(s.banner("bannerViewTopLeft").showing);
}

// --- Interstitial schedule ---------------------------------------------------

// Game time of the first app-open request: the moment initialisation completed.
double initialised_at(const AdsService& s) {
  const auto app_open = s.requests(AdFormat::AppOpen);
  return app_open.empty() ? -1.0 : app_open.front().game_time;
}

std::vector<double> offsets(const std::vector<sdk::ads::RequestRecord>& requests, double from) {
  std::vector<double> out;
  for (const auto& r : requests) out.push_back(std::round((r.game_time - from) / kFrame) * kFrame);
  return out;
}

void expect_offsets(const std::vector<double>& actual, const std::vector<double>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(actual[i], expected[i], kFrame / 2) << "request " << i;
}

TEST(AdsManager, InitialisationSchedulesTheSlotsAtHalfSecondSteps) {
  AdsService s;
  s.call("InitializeAdmob");
  s.run_for(7.0);
  const double t0 = initialised_at(s);
  ASSERT_GE(t0, 0.0);
  EXPECT_EQ(s.units(AdFormat::Interstitial),
            (std::vector<std::string>{"inter-0", "inter-1", "inter-2", "inter-3", "inter-4"}));
  expect_offsets(offsets(s.requests(AdFormat::Interstitial), t0), {0.5, 1.0, 1.5, 2.0, 2.5});
  expect_offsets(offsets(s.requests(AdFormat::Rewarded), t0), {5.0});
  expect_offsets(offsets(s.requests(AdFormat::RewardedInterstitial), t0), {6.0});
  EXPECT_NE(s.ads->interstitialAd[4], nullptr);
}

TEST(AdsManager, ShowWithNothingReadyDoublesTheSchedule) {
  AdsService s;
  s.call("InitializeAdmob");
  s.run_for(0.1);
  const double t0 = initialised_at(s);
  ASSERT_GE(t0, 0.0);
  s.run_for(t0 + 0.2 - s.engine->time().time);
  s.call("showAdmobInterstitial");
  EXPECT_EQ(s.network->covering(), nullptr);
  s.run_for(3.0);
  expect_offsets(offsets(s.requests(AdFormat::Interstitial), t0), {0.5, 0.7, 1.0, 1.2, 1.5, 1.7, 2.0, 2.2, 2.5, 2.7});
  // Each second loader run released what the first had stored: one ad a slot.
  std::size_t interstitials = 0;
  for (const auto& ad : s.ads->interstitialAd) {
    ASSERT_NE(ad, nullptr);
    EXPECT_FALSE(ad->destroyed());
    ++interstitials;
  }
  EXPECT_EQ(s.network->live_objects(), interstitials + 1);  // and the app-open ad
}

TEST(AdsManager, ShowsTheFirstReadySlotThenRequestsAllFiveAgain) {
  AdsService s;
  s.ads->admobInterstitialIds = {"", "", "inter-2", "inter-3", "inter-4"};
  for (int slot = 0; slot < 5; ++slot) s.call("loadAdMobInterstital" + std::to_string(slot));
  s.run_for(0.3);
  ASSERT_EQ(s.ads->interstitialAd[0], nullptr);  // an empty id does not load
  ASSERT_NE(s.ads->interstitialAd[2], nullptr);
  const auto shown = s.ads->interstitialAd[2];
  const std::size_t before = s.requests(AdFormat::Interstitial).size();
  const double shown_at = s.engine->time().time;
  s.call("showAdmobInterstitial");
  testing_support::run_frames(*s.engine, 2);
  ASSERT_EQ(s.network->covering(), shown.get());
  EXPECT_TRUE(s.engine->in_background());
  EXPECT_TRUE(s.ads->isAdAlreadyShowing);
  ASSERT_TRUE(s.network->press_close());
  s.run_for(3.0);
  EXPECT_FALSE(s.ads->isAdAlreadyShowing);
  EXPECT_TRUE(shown->destroyed());
  auto after = s.requests(AdFormat::Interstitial);
  after.erase(after.begin(), after.begin() + static_cast<long>(before));
  // The closed slot reloads as soon as the game is back; the five loaders
  // come at half-second steps of game time from the show (game time stands
  // still while the ad covers the game).
  std::vector<std::string> after_units;
  for (const auto& r : after) after_units.push_back(r.ad_unit);
  EXPECT_EQ(after_units, (std::vector<std::string>{"inter-2", "", "", "inter-2", "inter-3", "inter-4"}));
  after.erase(after.begin());
  expect_offsets(offsets(after, shown_at), {0.5, 1.0, 1.5, 2.0, 2.5});
}

// --- Low-memory gate -----------------------------------------------------------

struct Gate {
  int memory_mb;
  bool stop_on_low_end;
  bool blocked;
};

class LowMemoryGate : public ::testing::TestWithParam<Gate> {};

TEST_P(LowMemoryGate, BlocksShowsAndLoadsButNotHides) {
  AdsService s(GetParam().memory_mb);
  s.ads->StopShowingAdsOnLowEndDevices = GetParam().stop_on_low_end;
  EXPECT_EQ(s.ads->minRamSize, 2048);
  s.banner("bannerViewTopLeft").showing = s.banner("bannerViewRectangleTopLeft").showing =
      s.banner("bannerViewCustomWidthAdaptiveTopLeft").showing = true;
  s.call("InitializeAdmob");
  s.call("showAdMobBannerTopLeft");
  s.call("showAdmobInterstitial");
  s.run_for(3.0);
  if (GetParam().blocked) {
    EXPECT_TRUE(s.network->requests().empty());
    EXPECT_EQ(s.network->initialize_calls(), 0);
    EXPECT_EQ(s.banner("bannerViewTopLeft").view, nullptr);
  } else {
    EXPECT_EQ(s.requests(AdFormat::Banner).size(), 1u);
    EXPECT_EQ(s.requests(AdFormat::Interstitial).size(), 10u);
    EXPECT_EQ(s.network->initialize_calls(), 1);
  }
  s.call("hideAdmobTopLeftBanner");
  EXPECT_FALSE(s.banner("bannerViewTopLeft").showing);
  EXPECT_FALSE(s.banner("bannerViewRectangleTopLeft").showing);
  EXPECT_FALSE(s.banner("bannerViewCustomWidthAdaptiveTopLeft").showing);
}

INSTANTIATE_TEST_SUITE_P(AdsManager, LowMemoryGate,
                         ::testing::Values(Gate{2047, true, true}, Gate{2048, true, false}, Gate{2047, false, false}),
                         [](const auto& info) {
                           return std::to_string(info.param.memory_mb) + "MB" +
                                  (info.param.stop_on_low_end ? "GateOn" : "GateOff");
                         });

// --- Identifiers -----------------------------------------------------------------

TEST(AdsManager, CheckForAdIdsFillsOnlyWhatTheRulesSay) {
  AdsService s;
  s.ads->admobBannerIds = {"", ""};
  s.ads->admobInterstitialIds = {"", std::nullopt, "X"};
  s.ads->admobRewardedInterstitialID = "";
  s.ads->admobRewardedVideoID = std::nullopt;
  s.ads->appOpenAdID = "";
  s.call("checkForAdIds");
  EXPECT_EQ(s.ads->admobBannerIds, (std::vector<game::AdUnitId>{kTestBanner, ""}));
  const std::string test_interstitial = "ca-app-pub-3940256099942544/1033173712";
  EXPECT_EQ(s.ads->admobInterstitialIds, (std::vector<game::AdUnitId>{test_interstitial, test_interstitial, "X"}));
  EXPECT_EQ(s.ads->admobRewardedInterstitialID, "ca-app-pub-3940256099942544/5354046379");
  EXPECT_EQ(s.ads->admobRewardedVideoID, "ca-app-pub-3940256099942544/5224354917");
  EXPECT_EQ(s.ads->appOpenAdID, "ca-app-pub-3940256099942544/3419835294");

  s.ads->admobBannerIds = {std::nullopt, ""};
  s.call("checkForAdIds");
  EXPECT_EQ(s.ads->admobBannerIds, (std::vector<game::AdUnitId>{std::nullopt, ""}));

  // Test mode uses the other app-open identifier.
  s.call("LoadAppOpenAd");
  s.ads->ShowTestAds = true;
  s.call("LoadAppOpenAd");
  EXPECT_EQ(s.units(AdFormat::AppOpen), (std::vector<std::string>{"ca-app-pub-3940256099942544/3419835294",
                                                                  "ca-app-pub-3940256099942544/9257395921"}));
}

// --- App-open ads ------------------------------------------------------------------

class AppOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    s.call("InitializeAdmob");
    s.call("showAdMobBannerTopLeft");
    s.call("showAdMobBannerTopRight");
    s.run_for(0.5);
    ASSERT_TRUE(s.ads->IsAdAvailable());
    ASSERT_TRUE(s.banner("bannerViewTopLeft").view->visible());
  }
  AdsService s;
};

TEST_F(AppOpen, ShowsAfterTheReturnWithTheBannersOffAndPutsThemBack) {
  s.call("hideAdmobTopRightBanner");  // hidden by its screen: stays hidden
  s.leave_and_return();
  s.run_for(0.15 - 2 * kFrame);
  EXPECT_EQ(s.network->covering(), nullptr);
  s.run_for(4 * kFrame);
  ASSERT_NE(s.network->covering(), nullptr);
  EXPECT_EQ(s.network->covering()->format(), AdFormat::AppOpen);
  EXPECT_TRUE(s.ads->isShowingAppOpenAd);
  EXPECT_FALSE(s.banner("bannerViewTopLeft").view->visible());
  EXPECT_TRUE(s.banner("bannerViewTopLeft").showing);
  EXPECT_FALSE(s.banner("bannerViewTopRight").view->visible());

  const auto shown = s.ads->thisAppOpenAd;
  ASSERT_TRUE(s.network->press_close());
  s.run_for(0.3);
  EXPECT_EQ(s.network->covering(), nullptr);
  EXPECT_FALSE(s.ads->isShowingAppOpenAd);
  EXPECT_FALSE(s.ads->wentToBackground);
  EXPECT_TRUE(s.banner("bannerViewTopLeft").view->visible());
  EXPECT_FALSE(s.banner("bannerViewTopRight").view->visible());
  EXPECT_TRUE(shown->destroyed());
  EXPECT_EQ(s.requests(AdFormat::AppOpen).size(), 2u);
}

TEST_F(AppOpen, NoneJustAfterAnInterstitialCloses) {
  s.run_for(3.0);  // the interstitial slots have loaded
  s.call("showAdmobInterstitial");
  testing_support::run_frames(*s.engine, 2);
  ASSERT_EQ(s.network->covering()->format(), AdFormat::Interstitial);
  ASSERT_TRUE(s.network->press_close());
  s.run_for(0.5);
  EXPECT_EQ(s.network->covering(), nullptr);
  EXPECT_FALSE(s.ads->isShowingAppOpenAd);
  EXPECT_TRUE(s.ads->IsAdAvailable());
}

TEST_F(AppOpen, NoneWhileAnInterstitialIsOnScreen) {
  s.run_for(3.0);
  s.call("showAdmobInterstitial");
  testing_support::run_frames(*s.engine, 2);
  ASSERT_TRUE(s.ads->isAdAlreadyShowing);
  // The player switches apps and comes back while the interstitial is up.
  s.engine->set_in_background(false);
  s.run_for(0.5);
  EXPECT_EQ(s.network->covering()->format(), AdFormat::Interstitial);
  EXPECT_FALSE(s.ads->isShowingAppOpenAd);
  EXPECT_EQ(s.requests(AdFormat::AppOpen).size(), 1u);
}

TEST(AdsManager, TwoQuickReturnsMakeOneAppOpenAttempt) {
  AdsService s;
  s.leave_and_return();
  testing_support::run_frames(*s.engine, 3);
  s.leave_and_return();
  s.run_for(0.5);
  // Nothing was loaded: the single attempt requests an ad and shows none.
  EXPECT_EQ(s.units(AdFormat::AppOpen), (std::vector<std::string>{"app-open"}));
  EXPECT_EQ(s.network->covering(), nullptr);
  EXPECT_TRUE(s.ads->wentToBackground);
}

// A window can report going to the background and back while the game
// starts, before consent has set the ads up: with no app-open id yet no
// request is made and nothing is logged as an error; once set up, a return
// shows the ad.
TEST(AdsManager, AReturnBeforeTheAdsAreSetUpRequestsNothingUntilTheyAre) {
  AdsService s;
  s.ads->appOpenAdID = "";
  s.leave_and_return();
  s.run_for(0.5);
  EXPECT_TRUE(s.requests(AdFormat::AppOpen).empty());
  EXPECT_TRUE(s.engine->errors().lines().empty());
  EXPECT_TRUE(s.ads->wentToBackground);

  s.call("InitializeAdmob");
  s.run_for(0.5);
  EXPECT_EQ(s.units(AdFormat::AppOpen), (std::vector<std::string>{"ca-app-pub-3940256099942544/3419835294"}));
  s.leave_and_return();
  s.run_for(0.3);
  ASSERT_NE(s.network->covering(), nullptr);
  EXPECT_EQ(s.network->covering()->format(), AdFormat::AppOpen);
  EXPECT_TRUE(s.engine->errors().lines().empty());
}

// --- An ad replaced while on screen -------------------------------------------------

// Two loads of one holder in flight: the later ad arrives while the earlier
// one covers the game and takes its place. The ad on screen is released, and
// its close still clears the on-screen flags and brings the next request.
sdk::ads::AdNetworkSettings second_long_loads() {
  sdk::ads::AdNetworkSettings settings = ads_testing::quick_network();
  for (auto& format : settings.formats) format.load_latency = 1.0;
  return settings;
}

TEST(AdsManager, AnInterstitialReplacedWhileOnScreenStillReportsItsClose) {
  AdsService s(4096, second_long_loads());
  s.call("loadAdMobInterstital0");
  s.run_for(0.5);
  s.call("loadAdMobInterstital0");  // the slot is still empty: a second request
  s.run_for(0.6);
  const auto first = s.ads->interstitialAd[0];
  ASSERT_NE(first, nullptr);
  s.call("showAdmobInterstitial");
  testing_support::run_frames(*s.engine, 2);
  ASSERT_EQ(s.network->covering(), first.get());
  s.run_for(0.6);  // the second ad arrives while the first is up
  ASSERT_NE(s.ads->interstitialAd[0], first);
  EXPECT_TRUE(first->destroyed());
  const std::size_t before = s.requests(AdFormat::Interstitial).size();
  ASSERT_TRUE(s.network->press_close());
  testing_support::run_frames(*s.engine, 3);
  EXPECT_FALSE(s.ads->isAdAlreadyShowing);
  EXPECT_FALSE(s.ads->wentToBackground);
  EXPECT_EQ(s.units(AdFormat::Interstitial).size(), before + 1);
  EXPECT_EQ(s.units(AdFormat::Interstitial).back(), "inter-0");
}

TEST(AdsManager, AnAppOpenAdReplacedWhileOnScreenStillReportsItsClose) {
  AdsService s(4096, second_long_loads());
  s.call("showAdMobBannerTopLeft");
  s.call("LoadAppOpenAd");
  s.run_for(0.5);
  s.call("LoadAppOpenAd");  // nothing has arrived yet: a second request
  s.run_for(0.55);
  const auto first = s.ads->thisAppOpenAd;
  ASSERT_NE(first, nullptr);
  ASSERT_TRUE(s.banner("bannerViewTopLeft").showing);
  s.leave_and_return();
  s.run_for(0.25);
  ASSERT_EQ(s.network->covering(), first.get());
  EXPECT_FALSE(s.banner("bannerViewTopLeft").view->visible());
  s.run_for(0.4);  // the second ad arrives while the first is up
  ASSERT_NE(s.ads->thisAppOpenAd, first);
  EXPECT_TRUE(first->destroyed());
  const std::size_t before = s.requests(AdFormat::AppOpen).size();
  ASSERT_TRUE(s.network->press_close());
  testing_support::run_frames(*s.engine, 3);
  EXPECT_FALSE(s.ads->isShowingAppOpenAd);
  EXPECT_FALSE(s.ads->wentToBackground);
  EXPECT_TRUE(s.banner("bannerViewTopLeft").view->visible());
  EXPECT_EQ(s.requests(AdFormat::AppOpen).size(), before + 1);
}

// --- Long run ---------------------------------------------------------------------

// Loads that take a second overlap the reload schedule, so slots and the
// app-open ad are often loaded over; every dropped ad object must be released.
TEST(AdsManager, LiveAdObjectsStayBoundedOverAThousandShowAndCloseCycles) {
  sdk::ads::AdNetworkSettings settings = ads_testing::quick_network();
  for (auto& format : settings.formats) format.load_latency = 1.0;
  AdsService s(4096, settings);
  s.call("InitializeAdmob");
  s.call("showAdMobBannerTopLeft");
  s.run_for(3.0);
  int shown = 0;
  for (int cycle = 0; cycle < 1000; ++cycle) {
    if (cycle % 2 == 0)
      s.call("showAdmobInterstitial");
    else
      s.leave_and_return();  // an app-open ad shows 0.15 s later, when one is ready
    s.run_for(0.2);
    if (s.network->covering() != nullptr) {
      ++shown;
      ASSERT_TRUE(s.network->press_close());
    }
    s.run_for(1.3);
  }
  RecordProperty("ads_shown", shown);
  RecordProperty("peak_live_ad_objects", static_cast<int>(s.network->peak_live_objects()));
  std::printf("[ bounded ] %d full-screen ads shown and closed; live ad objects: %zu now, %zu at most\n", shown,
              s.network->live_objects(), s.network->peak_live_objects());
  EXPECT_GT(shown, 900);
  // Five slots, one app-open ad, one banner view, and two ads at a moment when
  // a slot's or the app-open ad's overlapping loads deliver one after another.
  EXPECT_LE(s.network->peak_live_objects(), 10u);
}

}  // namespace
