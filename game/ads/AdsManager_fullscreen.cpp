// The ad service's interstitial slots and its two rewarded formats.

#include <string>

#include "engine/core/type_registry.h"
#include "game/ads/AdsManager.h"

namespace game {

namespace {

// The registration in describe_full_screen and the delayed calls in tryToLoadAllInterstitials both
// take the name from here, so the two cannot drift apart. Slot 2 gives "loadAdMobInterstital2";
// the spelling is part of the key.
std::string slot_loader(int slot) { return "loadAdMobInterstital" + std::to_string(slot); }

// The network's loader of each rewarded format.
void request(sdk::ads::AdNetwork& network, const std::string& id, const sdk::ads::AdRequest& request,
             sdk::ads::LoadCompletion<sdk::ads::RewardedInterstitialAd> done) {
  network.load_rewarded_interstitial(id, request, std::move(done));
}
// The ad type inside the completion picks the overload, which lets load_rewarded stay a single
// template for both formats.
void request(sdk::ads::AdNetwork& network, const std::string& id, const sdk::ads::AdRequest& request,
             sdk::ads::LoadCompletion<sdk::ads::RewardedAd> done) {
  network.load_rewarded(id, request, std::move(done));
}

}  // namespace

// --- Interstitial slots --------------------------------------------------------

void AdsManager::showAdmobInterstitial() {
  // On low memory nothing is shown and no load is queued either.
  if (blocked_on_low_memory()) return;
  // Lower slots win: the loop stops at the first slot that shows, so at most one interstitial
  // opens per call.
  for (int slot = 0; slot < kInterstitialSlots; ++slot)
    if (showAdmobInter(slot)) return;
  // Reached only when no slot could show. The loads queued here serve a later call; this one ends
  // without an ad.
  tryToLoadAllInterstitials();
}

// Queues one load per slot by operation name: slot 0 after 0.5 s, slot 1 after 1.0 s, and so on.
void AdsManager::tryToLoadAllInterstitials() {
  // Half a second apart, slot 0 first. Calls made while earlier ones are
  // pending add to them.
  for (int slot = 0; slot < kInterstitialSlots; ++slot) invoke(slot_loader(slot), 0.5 * (slot + 1));
}

// Empties the slot, picks its ad unit and requests a new ad. It runs from the queued calls and
// again when the slot's ad closes.
void AdsManager::loadAdMobInterstital(int slot) {
  if (blocked_on_low_memory()) return;
  // The release comes before the identifier is looked up, so it also happens for a slot that turns
  // out to have no identifier.
  release(interstitialAd[slot]);
  std::string id;
  // Test mode uses one identifier for every slot and ignores the configured list.
  if (ShowTestAds) {
    id = kTestInterstitialId;
  } else if (static_cast<int>(admobInterstitialIds.size()) > slot) {
    // With two configured identifiers, slot 1 passes the size test (2 > 1), while slot 2 fails it
    // and returns without a request.
    id = admobInterstitialIds[slot].value_or("");
  } else {
    return;
  }
  loadInterstitialAdCustom(slot, id);
}

// Also registered once per slot, so a caller can supply its own ad unit. That path goes straight
// to the request, without the memory check and the release done in loadAdMobInterstital.
void AdsManager::loadInterstitialAdCustom(int slot, const std::string& _adUnit) {
  network().load_interstitial(
      _adUnit, CreateAdRequest(),
      life_.guard([this, slot](std::shared_ptr<sdk::ads::InterstitialAd> ad, std::optional<sdk::ads::LoadError> error) {
        // A failed load leaves the slot untouched and is not retried here; the next show or load
        // call tries again.
        if (!ad || error) return;
        hold(interstitialAd[slot], ad);
        RegisterInterEvents(slot, ad);
      }));
}

// Handlers belong to one ad object, so they are attached anew after each successful load.
void AdsManager::RegisterInterEvents(int slot, const std::shared_ptr<sdk::ads::InterstitialAd>& ad) {
  // The flag follows the network's impression event, not the call to show().
  ad->on_impression(life_.guard([this] { isAdAlreadyShowing = true; }));
  ad->on_closed(life_.guard([this, slot] {
    wentToBackground = false;
    // Closing an ad starts the load of its successor in the same slot, and that load attaches
    // these handlers again, which keeps the cycle going.
    loadAdMobInterstital(slot);
    isAdAlreadyShowing = false;
  }));
}

// Returns true only after show() was called; showAdmobInterstitial relies on this to stop its
// search.
bool AdsManager::showAdmobInter(int slot) {
  auto& held = interstitialAd[slot];
  if (held && held->can_show()) {
    held->show();
    // Queues a load for every slot, not just the one that was shown.
    tryToLoadAllInterstitials();
    return true;
  }
  return false;
}

// --- Rewarded formats ------------------------------------------------------------

// One loader for both rewarded formats: the holder, its identifiers and the
// operation that loads it again when it closes.
template <class Ad>
void AdsManager::load_rewarded(std::shared_ptr<Ad>& held, const char* test_id, const AdUnitId& configured,
                               void (AdsManager::*reload)()) {
  // The completion keeps a reference to held and uses it later, so held must be a member of this
  // manager, as it is for both callers. The life_ guard then covers it together with this.
  if (blocked_on_low_memory()) return;
  release(held);
  const std::string id = ShowTestAds ? test_id : configured.value_or("");
  // The type is spelled out because a guarded callback accepts any arguments and names no ad type;
  // request() needs LoadCompletion<Ad> to choose its overload.
  const sdk::ads::LoadCompletion<Ad> done =
      life_.guard([this, &held, reload](std::shared_ptr<Ad> ad, std::optional<sdk::ads::LoadError> error) {
        if (!ad || error) return;
        hold(held, ad);
        ad->on_impression(life_.guard([this] { isAdAlreadyShowing = true; }));
        // The reload goes through the member pointer, so each format loads itself again and not
        // the other one.
        ad->on_closed(life_.guard([this, reload] {
          isAdAlreadyShowing = false;
          wentToBackground = false;
          (this->*reload)();
        }));
      });
  request(network(), id, CreateAdRequest(), done);
}

void AdsManager::loadAdmobRewardedInterstitial() {
  load_rewarded(rewardedInterstitialAD, kTestRewardedInterstitialId, admobRewardedInterstitialID,
                &AdsManager::loadAdmobRewardedInterstitial);
}

void AdsManager::LoadVideoAD() {
  load_rewarded(videoAD, kTestRewardedVideoId, admobRewardedVideoID, &AdsManager::LoadVideoAD);
}

bool AdsManager::checkIfAdmobRewardedInterstitialIsLoaded() {
  // On low memory the answer is false even when an ad is held, in line with the show methods,
  // which would refuse.
  if (blocked_on_low_memory()) return false;
  return rewardedInterstitialAD && rewardedInterstitialAD->can_show();
}

// Both rewarded formats show the same way; the reward changes nothing in the
// game.
template <class Ad>
void AdsManager::show_rewarded(std::shared_ptr<Ad>& held, void (AdsManager::*load)()) {
  // Shows a ready ad, otherwise starts a load and returns. Nothing is shown once that load
  // completes; the caller has to ask again.
  if (blocked_on_low_memory()) return;
  if (held && held->can_show())
    held->show([](const sdk::ads::Reward&) {});
  else
    (this->*load)();
}

void AdsManager::ShowAdmobRewardedInterstitial() {
  show_rewarded(rewardedInterstitialAD, &AdsManager::loadAdmobRewardedInterstitial);
}

void AdsManager::ShowAdmobRewardedVideoAd() { show_rewarded(videoAD, &AdsManager::LoadVideoAD); }

// This query can start work: a held video that can no longer show is replaced by a new load. With
// no video held it just answers false.
bool AdsManager::CheckIfAdmobRewardedVideoIsReady() {
  if (blocked_on_low_memory()) return false;
  if (videoAD) {
    if (videoAD->can_show()) return true;
    LoadVideoAD();
    return false;
  }
  return false;
}

// True when either format can show. Unlike CheckIfAdmobRewardedVideoIsReady, it starts no load.
bool AdsManager::CheckIfAdmobRewardVideoRewardInterIsLoaded() {
  if (blocked_on_low_memory()) return false;
  if (videoAD && videoAD->can_show()) return true;
  return checkIfAdmobRewardedInterstitialIsLoaded();
}

// The video has priority and the rewarded interstitial is the fallback. When neither is ready,
// both are requested and nothing is shown.
void AdsManager::ShowAdmobRewardVideoRewardInter() {
  if (blocked_on_low_memory()) return;
  if (videoAD && videoAD->can_show()) {
    ShowAdmobRewardedVideoAd();
  } else if (checkIfAdmobRewardedInterstitialIsLoaded()) {
    ShowAdmobRewardedInterstitial();
    // The fallback was used because no video was ready, so one is requested for the next time.
    LoadVideoAD();
  } else {
    LoadVideoAD();
    // Runs one second after the video request, through the name registered in
    // describe_full_screen.
    invoke("loadAdmobRewardedInterstitial", 1.0);
  }
}

// These names are keys for calls made by name, such as the invoke calls above, so a renamed
// operation needs its callers changed too.
void AdsManager::describe_full_screen(engine::TypeBuilder<AdsManager>& type) {
  type.operation("showAdmobInterstitial", &AdsManager::showAdmobInterstitial)
      .operation("ShowAdmobRewardedInterstitial", &AdsManager::ShowAdmobRewardedInterstitial)
      .operation("ShowAdmobRewardVideoRewardInter", &AdsManager::ShowAdmobRewardVideoRewardInter)
      .operation("ShowAdmobRewardedVideoAd", &AdsManager::ShowAdmobRewardedVideoAd)
      .operation("tryToLoadAllInterstitials", &AdsManager::tryToLoadAllInterstitials)
      .operation("loadAdmobRewardedInterstitial", &AdsManager::loadAdmobRewardedInterstitial)
      .operation("LoadVideoAD", &AdsManager::LoadVideoAD);
  for (int slot = 0; slot < kInterstitialSlots; ++slot) {
    // The lambda fixes the slot number by value, so each slot has an operation that needs no
    // argument.
    type.operation(slot_loader(slot), [slot](AdsManager& self) { self.loadAdMobInterstital(slot); });
    type.operation("loadInterstitialAdCustom" + std::to_string(slot),
                   [slot](AdsManager& self, const std::string& id) { self.loadInterstitialAdCustom(slot, id); });
  }
}

}  // namespace game
