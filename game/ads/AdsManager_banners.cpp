// The ad service's banner placements: one table of 26 placements, from which
// the show operations are made; hide operations by screen position.

#include <stdexcept>

#include "engine/core/type_registry.h"
#include "game/ads/AdsManager.h"

namespace game {

using sdk::ads::AdPosition;
using sdk::ads::AdSize;

namespace {
// These sizes must stay above the table: objects in one source file are initialised from top to
// bottom, and the table copies them.
const AdSize kStandard = AdSize::banner();
const AdSize kRectangle = AdSize::medium_rectangle();
const AdSize kSmart = AdSize::smart_banner();
const AdSize kFullAdaptive = AdSize::anchored_adaptive(AdSize::kFullWidth);
const AdSize kCustomAdaptive = AdSize::anchored_adaptive(500);
}  // namespace

// A row's index is also the index of its state in bannerViews, and the app-open walk refers to
// rows by index plus one. Moving or inserting a row therefore means updating that walk's order
// list as well. The row without a show operation can still be reached through banner() and is
// still covered by the hide operations.
const std::array<AdsManager::BannerPlacement, 26> AdsManager::kBannerPlacements = {{
    {"bannerViewTop", "showAdMobBannerTop", kStandard, AdPosition::Top},
    {"bannerViewBottom", "showAdMobBannerBottom", kStandard, AdPosition::Bottom},
    {"bannerViewTopLeft", "showAdMobBannerTopLeft", kStandard, AdPosition::TopLeft},
    {"bannerViewTopRight", "showAdMobBannerTopRight", kStandard, AdPosition::TopRight},
    {"bannerViewBottomLeft", "showAdMobBannerBottomLeft", kStandard, AdPosition::BottomLeft},
    {"bannerViewBottomRight", "showAdMobBannerBottomRight", kStandard, AdPosition::BottomRight},
    {"bannerViewCenter", "showAdMobBannerCenter", kStandard, AdPosition::Center},
    {"bannerViewRectangleTop", "showAdMobRectangleBannerTop", kRectangle, AdPosition::Top},
    {"bannerViewRectangleBottom", "showAdMobRectangleBannerBottom", kRectangle, AdPosition::Bottom},
    {"bannerViewRectangleTopLeft", "showAdMobRectangleBannerTopLeft", kRectangle, AdPosition::TopLeft},
    {"bannerViewRectangleTopRight", "showAdMobRectangleBannerTopRight", kRectangle, AdPosition::TopRight},
    {"bannerViewRectangleBottomLeft", "showAdMobRectangleBannerBottomLeft", kRectangle, AdPosition::BottomLeft},
    {"bannerViewRectangleBottomRight", "showAdMobRectangleBannerBottomRight", kRectangle, AdPosition::BottomRight},
    {"bannerViewRectangleCenter", "showAdMobRectangleBannerCenter", kRectangle, AdPosition::Center},
    {"bannerViewFullAdaptiveCentre", "showAdmobAdpativeBannerCenter", kFullAdaptive, AdPosition::Center},
    {"bannerViewFullAdaptiveTop", "showAdmobAdpativeBannerTop", kFullAdaptive, AdPosition::Top},
    {"bannerViewFullAdaptiveBottom", "showAdmobAdpativeBannerBottom", kFullAdaptive, AdPosition::Bottom},
    {"bannerViewCustomWidthAdaptiveCentre", nullptr, kCustomAdaptive, AdPosition::Center},
    {"bannerViewCustomWidthAdaptiveTop", "showAdmobAdpativeBannerTopCustomWidth", kCustomAdaptive, AdPosition::Top},
    {"bannerViewCustomWidthAdaptiveTopLeft", "showAdmobAdpativeBannerTopLeftCustomWidth", kCustomAdaptive,
     AdPosition::TopLeft},
    {"bannerViewCustomWidthAdaptiveTopRight", "showAdmobAdpativeBannerTopRightCustomWidth", kCustomAdaptive,
     AdPosition::TopRight},
    {"bannerViewCustomWidthAdaptiveBottom", "showAdmobAdpativeBannerBottomCustomWidth", kCustomAdaptive,
     AdPosition::Bottom},
    {"bannerViewCustomWidthAdaptiveBottomLeft", "showAdmobAdpativeBannerBottomLeftCustomWidth", kCustomAdaptive,
     AdPosition::BottomLeft},
    {"bannerViewCustomWidthAdaptiveBottomRight", "showAdmobAdpativeBannerBottomRightCustomWidth", kCustomAdaptive,
     AdPosition::BottomRight},
    {"bannerViewSmartTop", "showAdmobSmartBannerTop", kSmart, AdPosition::Top},
    {"bannerViewSmartBottom", "showAdmobSmartBannerBottom", kSmart, AdPosition::Bottom},
}};

// Pairs an operation name with the screen position it clears; the size of a banner plays no part
// in hiding.
struct AdsManager::HideOperation {
  const char* name;
  AdPosition position;
};

// Has one entry for each position used in the placement table, so each placement can be hidden by
// name.
const AdsManager::HideOperation AdsManager::kHideOperations[7] = {
    {"hideAdmobTopBanner", AdPosition::Top},
    {"hideAdmobBottomBanner", AdPosition::Bottom},
    {"hideAdmobTopLeftBanner", AdPosition::TopLeft},
    {"hideAdmobTopRightBanner", AdPosition::TopRight},
    {"hideAdmobBottomLeftBanner", AdPosition::BottomLeft},
    {"hideAdmobBottomRightBanner", AdPosition::BottomRight},
    {"hideAdmobCenterBanner", AdPosition::Center},
};

// Looks through the show names first, then the hide names, and throws when neither table has the
// name. On a device blocked for low memory a show does nothing, while a hide still runs.
void AdsManager::banner_operation(std::string_view operation) {
  // The null check has to come first, because comparing a string_view with a null character
  // pointer is undefined behaviour.
  for (const BannerPlacement& placement : kBannerPlacements)
    if (placement.show_operation != nullptr && operation == placement.show_operation) return show_placement(placement);
  for (const HideOperation& hide : kHideOperations)
    if (operation == hide.name) return hide_position(hide.position);
  throw std::invalid_argument("AdsManager has no banner operation '" + std::string(operation) +
                              "'; the show and hide operations are named in game/ads/AdsManager_banners.cpp");
}

// Returns a reference into bannerViews, so changes made through it alter the service's own state.
// An unknown name throws.
AdsManager::Banner& AdsManager::banner(std::string_view view_name) {
  for (std::size_t i = 0; i < kBannerPlacements.size(); ++i)
    if (view_name == kBannerPlacements[i].view_name) return bannerViews[i];
  throw std::invalid_argument("AdsManager has no banner view field '" + std::string(view_name) + "'");
}

void AdsManager::show_placement(const BannerPlacement& placement) {
  if (blocked_on_low_memory()) return;
  // The index comes from the address, so placement must be an element of kBannerPlacements itself;
  // a copy would give a meaningless index. For example, the address of row 7 minus the start of
  // the table is 7, which selects the state of bannerViewRectangleTop.
  Banner& banner = bannerViews[&placement - kBannerPlacements.data()];
  if (!banner.loaded) {
    // No view yet, one still loading or one that failed: a new view. The
    // banner-loaded event sets the Showing flag.
    banner.view = showAdmobBanner(banner.view, placement.size, placement.position);
  } else if (banner.view) {
    // The loaded ad is still in the view, so showing it again costs no request and no step of the
    // identifier rotation.
    banner.view->show();
    banner.showing = true;
  }
}

void AdsManager::hide_position(AdPosition position) {
  // The view and its Loaded flag stay, so a later show puts it back without a
  // new request.
  for (std::size_t i = 0; i < kBannerPlacements.size(); ++i) {
    // Several placements share a position: hiding Top goes through rows 0, 7, 15, 18 and 24, one
    // for each size.
    if (kBannerPlacements[i].position != position) continue;
    Banner& banner = bannerViews[i];
    if (banner.view) banner.view->hide();
    // Clearing the flag also keeps the banner hidden after an app-open ad closes, since that path
    // puts back only banners marked as showing.
    banner.showing = false;
  }
}

void AdsManager::hideAllAdmobBanners() {
  // These seven positions cover all the rows of the placement table.
  for (const AdPosition position :
       {AdPosition::Top, AdPosition::Bottom, AdPosition::BottomLeft, AdPosition::BottomRight, AdPosition::Center,
        AdPosition::TopLeft, AdPosition::TopRight})
    hide_position(position);
}

// The view passed in is destroyed when a new one is made, so the caller must replace its pointer
// with the result. When the low-memory gate is closed the result is null and the old view is left
// untouched.
AdsManager::BannerView AdsManager::showAdmobBanner(BannerView view, AdSize size, AdPosition position) {
  if (blocked_on_low_memory()) return nullptr;
  return load_new_banner(std::move(view), size, position, CreateAdRequest());
}

AdsManager::BannerView AdsManager::ShowAdmobBannerCollapsible(BannerView view, AdSize size, AdPosition position) {
  if (blocked_on_low_memory()) return nullptr;
  sdk::ads::AdRequest request = CreateAdRequest();
  // Only positions with the numeric values 0 and 1 get the extra; at other positions the request
  // goes out as an ordinary one.
  if (static_cast<int>(position) == 0) request.extras["collapsible"] = "top";
  if (static_cast<int>(position) == 1) request.extras["collapsible"] = "bottom";
  return load_new_banner(std::move(view), size, position, std::move(request));
}

// Destroys the old view, takes the next identifier, then creates the new view and starts its load.
// The caller has to store the result in bannerViews, because changeBannerBools searches there and
// ignores events from a view it cannot find.
AdsManager::BannerView AdsManager::load_new_banner(BannerView view, AdSize size, AdPosition position,
                                                   sdk::ads::AdRequest request) {
  if (view) view->destroy();
  const std::string id = next_banner_id();
  BannerView created = network().create_banner_view(id, size, position);
  created->load(request);
  ListenToAdEvents(created);
  return created;
}

// With ShowTestAds on, the rotation does not move. Otherwise each call takes one step: with three
// identifiers the indices run 0, 1, 2, 0.
std::string AdsManager::next_banner_id() {
  if (ShowTestAds) return kTestBannerId;
  const int count = static_cast<int>(admobBannerIds.size());
  std::string id = kTestBannerId;
  // The range check comes first, so a list without entries is never indexed; in that case, and for
  // an empty entry, the test identifier set above stays.
  if (bannerInc < count && admobBannerIds[bannerInc] != std::string()) id = admobBannerIds[bannerInc].value_or("");
  // The rotation advances on every creation, also when the test id was used.
  bannerInc = bannerInc + 1;
  // Wraps after the last entry: with three identifiers, index 2 becomes 3 and goes back to 0.
  // Without entries, 1 is not below 0, so the index returns to 0 too.
  if (!(bannerInc < count)) bannerInc = 0;
  return id;
}

// Both outcomes go to changeBannerBools. A failed load clears the flags, so the next show makes a
// new view instead of showing one without an ad.
void AdsManager::ListenToAdEvents(const BannerView& _view) {
  // The view itself holds these handlers: it is named by address, not held.
  const sdk::ads::BannerView* view = _view.get();
  _view->on_loaded(life_.guard([this, view] { changeBannerBools(view, true); }));
  _view->on_load_failed(life_.guard([this, view](const sdk::ads::LoadError&) { changeBannerBools(view, false); }));
}

void AdsManager::changeBannerBools(const sdk::ads::BannerView* _view, bool state) {
  for (Banner& banner : bannerViews) {
    // Placements not yet created hold a null view, so without the second test a null argument
    // would match the first of them.
    if (banner.view.get() == _view && _view != nullptr) {
      banner.loaded = state;
      banner.showing = state;
      return;
    }
  }
  // A view that has since been replaced: nothing changes.
}

void AdsManager::describe_banners(engine::TypeBuilder<AdsManager>& type) {
  for (const BannerPlacement& placement : kBannerPlacements)
    if (placement.show_operation != nullptr)
      type.operation(placement.show_operation, [&placement](AdsManager& self) { self.show_placement(placement); });
  for (const HideOperation& hide : kHideOperations)
    type.operation(hide.name, [position = hide.position](AdsManager& self) { self.hide_position(position); });
  type.operation("hideAllAdmobBanners", &AdsManager::hideAllAdmobBanners);
}

}  // namespace game
