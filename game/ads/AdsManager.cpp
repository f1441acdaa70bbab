/*
 * Brings up the ad service and connects it to the scene data. on_enable claims the static instance
 * pointer and records the device memory that the low-memory gate compares later. InitializeAdmob
 * then replaces missing identifiers and starts the network, whose completion callback begins the
 * first loads. describe binds field and operation names to members and lets the other sections add
 * theirs to the same type.
 */
#include "game/ads/AdsManager.h"

#include "engine/core/engine_api.h"
#include "engine/core/json_document.h"
#include "engine/core/ref.h"
#include "engine/core/type_registry.h"
#include "engine/platform/device.h"

namespace game {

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
  // Set before the duplicate check, so a copy that is on its way out does not run start-up again
  // either.
  awake_ = true;
  if (instance != nullptr && instance != this) {
    // The service of an earlier scene lives on; this copy removes itself.
    object().destroy();
    return;
  }
  instance = this;
  // Set in code, so from here on the gate compares against 2048, whatever the field held before.
  minRamSize = 2048;
  deviceRam = static_cast<float>(engine().device().memory_mb());
  object().keep_across_loads();
}

void AdsManager::on_destroy() {
  // Callbacks given to the network capture this and are wrapped by life_.guard, so the token is
  // ended before anything else is torn down.
  life_.end();
  // A duplicate that removed itself also comes through here; the check keeps it from clearing the
  // pointer to the surviving service.
  if (instance == this) instance = nullptr;
}

// The comparison is strict: with the switch on and a minimum of 2048, a device reporting 2047 is
// blocked and one reporting 2048 is not. With the switch off, no device is blocked.
bool AdsManager::blocked_on_low_memory() const {
  return StopShowingAdsOnLowEndDevices && deviceRam < static_cast<float>(minRamSize);
}

sdk::ads::AdRequest AdsManager::CreateAdRequest() { return network().new_request(); }

// ============================================================================
// Initialisation and load schedule
// ============================================================================

void AdsManager::InitializeAdmob() {
  if (blocked_on_low_memory()) return;
  // Must come before initialize, because the completion callback starts loads that read these
  // identifiers.
  checkForAdIds();
  // The reported status is not looked at; the load schedule starts whatever it says.
  network().initialize(life_.guard([this](const sdk::ads::InitializationStatus&) { OnInitializationComp(); }));
}

void AdsManager::checkForAdIds() {
  // Entry 0 only; a null entry 0 stays null, later empty entries are replaced
  // when the rotation meets them.
  if (!admobBannerIds.empty() && admobBannerIds[0] == std::string()) admobBannerIds[0] = kTestBannerId;
  // Unlike the banner list, each entry is checked, and null counts as empty: {null, "", "x"}
  // becomes two test identifiers followed by "x". A list without entries stays that way.
  for (AdUnitId& id : admobInterstitialIds)
    if (!id || id->empty()) id = kTestInterstitialId;
  if (!admobRewardedInterstitialID || admobRewardedInterstitialID->empty())
    admobRewardedInterstitialID = kTestRewardedInterstitialId;
  if (!admobRewardedVideoID || admobRewardedVideoID->empty()) admobRewardedVideoID = kTestRewardedVideoId;
  if (!appOpenAdID || appOpenAdID->empty()) appOpenAdID = kFallbackAppOpenId;
}

// Interstitials are requested at once, the rewarded ad after a delay of 5.0 and the rewarded
// interstitial after 6.0, so the requests do not all go out together. invoke takes the operation
// as text, so the compiler will not notice when a method is renamed and its string here is not.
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
AdUnitId read_ad_unit(const engine::FieldReader& reader, engine::JsonValue value) {
  // Null is tested first and stays distinct from an empty string, which comes back as a present
  // but empty value.
  if (value.is_null()) return std::nullopt;
  if (!value.is_string()) reader.fail("an ad-unit identifier must be a string or null");
  return std::string(value.text());
}

std::vector<AdUnitId> read_ad_units(const engine::FieldReader& reader) {
  if (!reader.json().is_array()) reader.fail("expected an array of ad-unit identifiers (strings or null)");
  std::vector<AdUnitId> ids;
  // Null entries are kept in place, so positions in the list match those in the scene file.
  for (const engine::JsonValue entry : reader.json()) ids.push_back(read_ad_unit(reader, entry));
  return ids;
}

}  // namespace

void AdsManager::describe(engine::TypeRegistry& types) {
  using Reader = std::function<void(AdsManager&, const engine::FieldReader&)>;
  auto type = types.add<AdsManager>("AdsManager");
  type.field("screenOrientation", Reader([](AdsManager& self, const engine::FieldReader& r) {
               const engine::JsonValue value = r.json();
               // A value that is not a string and a name that is not recognised both end as
               // nullopt, and so share the one failure message below.
               const auto orientation =
                   value.is_string() ? engine::screen_orientation_from_name(std::string(value.text())) : std::nullopt;
               if (!orientation)
                 r.fail(
                     "expected \"Portrait\", \"PortraitUpsideDown\", \"LandscapeLeft\", \"LandscapeRight\" or "
                     "\"AutoRotation\"");
               self.screenOrientation = *orientation;
             }))
      .field("showAppOpenAd", &AdsManager::showAppOpenAd)
      .field("StopShowingAdsOnLowEndDevices", &AdsManager::StopShowingAdsOnLowEndDevices)
      .field("admobBannerIds",
             Reader([](AdsManager& self, const engine::FieldReader& r) { self.admobBannerIds = read_ad_units(r); }))
      .field("admobInterstitialIds", Reader([](AdsManager& self, const engine::FieldReader& r) {
               self.admobInterstitialIds = read_ad_units(r);
             }))
      .field("admobRewardedInterstitialID", Reader([](AdsManager& self, const engine::FieldReader& r) {
               self.admobRewardedInterstitialID = read_ad_unit(r, r.json());
             }))
      .field("admobRewardedVideoID", Reader([](AdsManager& self, const engine::FieldReader& r) {
               self.admobRewardedVideoID = read_ad_unit(r, r.json());
             }))
      .field("appOpenAdID", Reader([](AdsManager& self, const engine::FieldReader& r) {
               self.appOpenAdID = read_ad_unit(r, r.json());
             }))
      .field("ShowTestAds", &AdsManager::ShowTestAds)
      .field("minRamSize", &AdsManager::minRamSize)
      // Initialisation and load schedule.
      .operation("InitializeAdmob", &AdsManager::InitializeAdmob)
      .operation("checkForAdIds", &AdsManager::checkForAdIds)
      .operation("OnInitializationComp", &AdsManager::OnInitializationComp);
  // The same builder is passed on, so the operations of the other sections land on this type too.
  describe_banners(type);
  describe_full_screen(type);
  describe_app_open(type);
}

}  // namespace game
