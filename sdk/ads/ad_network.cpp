/*
 * Simulates an ad network inside the engine, with seeded random outcomes. A request is recorded
 * and its outcome drawn at once, then it waits in pending_ until advance() reaches its due time;
 * results reach the game through the main-thread queue. The network owns tracked ads in live_
 * until they are released, while ads hold only a weak link back. At most one full-screen ad covers
 * the game at a time, held in covering_, and its closing brings the game back and pays any reward.
 */
#include "sdk/ads/ad_network.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine_api.h"
#include "engine/core/event_log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/time_tolerance.h"
#include "sdk/ads/ad_network_module.h"
#include "sdk/due_work.h"

namespace sdk::ads {

namespace {

constexpr float kCloseWidth = 150.0f;
constexpr float kCloseHeight = 48.0f;
constexpr float kCloseMargin = 20.0f;

// Top right corner, its left edge 150 + 20 = 170 units from the screen's right side. Both
// picture() and close_control() use it, so the drawn control and the reported one agree.
OverlayBox close_box() {
  OverlayBox box;
  box.x = kScreenWidth - kCloseWidth - kCloseMargin;
  box.y = kCloseMargin;
  box.w = kCloseWidth;
  box.h = kCloseHeight;
  box.anchor = {1, 0};
  return box;
}

template <class Handlers, class... Args>
void fire(const Handlers& handlers, const Args&... args) {
  // A handler may destroy the ad and so clear the list: walk a copy.
  const Handlers copy = handlers;
  // Since the copy is walked, a handler added by another handler is first called at the next
  // event. Empty handlers are skipped.
  for (const auto& handler : copy)
    if (handler) handler(args...);
}

}  // namespace

std::string placement_name(AdSize size, AdPosition position) {
  return std::string(position_name(position)) + " " + size.name();
}

// --- Ad objects ------------------------------------------------------------

AdObject::AdObject(std::weak_ptr<AdNetwork> network, AdFormat format, std::string ad_unit, int serial)
    : network_(std::move(network)), format_(format), ad_unit_(std::move(ad_unit)), serial_(serial) {}

// The flag is set before the network is told, so a repeated or nested call returns at once and the
// ad is released and logged a single time.
void AdObject::destroy() {
  if (destroyed_) return;
  destroyed_ = true;
  if (auto net = network()) net->destroyed(*this);
}

BannerView::BannerView(AdObjectKey, std::weak_ptr<AdNetwork> network, std::string ad_unit, AdSize size,
                       AdPosition position, int serial)
    : AdObject(std::move(network), AdFormat::Banner, std::move(ad_unit), serial), size_(size), position_(position) {}

void BannerView::load(const AdRequest& request) {
  if (destroyed()) return;
  if (auto net = network()) net->load_banner(*this, request);
}

// The flag changes even when the network is gone; the network's own part is only a log entry.
void BannerView::show() {
  if (destroyed()) return;
  hidden_ = false;
  if (auto net = network()) net->banner_shown(*this, true);
}

void BannerView::hide() {
  if (destroyed()) return;
  hidden_ = true;
  if (auto net = network()) net->banner_shown(*this, false);
}

void BannerView::simulate_loaded() {
  loaded_ = true;
  fire(loaded_handlers_);
}

// A failed reload clears the flag even when an earlier load had succeeded.
void BannerView::simulate_load_failed(const LoadError& error) {
  loaded_ = false;
  fire(failed_handlers_, error);
}

FullScreenAd::FullScreenAd(AdObjectKey, std::weak_ptr<AdNetwork> network, AdFormat format, std::string ad_unit,
                           int serial, double loaded_at)
    : AdObject(std::move(network), format, std::move(ad_unit), serial), loaded_at_(loaded_at) {}

// An ad can be shown once, and only while its network lives. With an expiry of 3600 s, one loaded
// at 100 can be shown until just before 3700; with no expiry set its age does not matter.
bool FullScreenAd::can_show() const {
  if (destroyed() || shown_) return false;
  auto net = network();
  if (!net) return false;
  const auto& expiry = net->settings().can_show_expiry;
  return !expiry || net->now() - loaded_at_ < *expiry;
}

// When the network is gone, nothing is shown and the reward callback is dropped without a call.
void FullScreenAd::present(std::function<void(const Reward&)> reward) {
  if (auto net = network()) net->present(*this, std::move(reward));
}

void AppOpenAd::on_failed_to_show(std::function<void(const AdError&)> handler) {
  show_failed_handlers_.push_back(std::move(handler));
}

// --- The network -------------------------------------------------------------

AdNetwork::AdNetwork(engine::Engine& engine, AdNetworkSettings settings)
    : engine_(engine), settings_(std::move(settings)), random_(settings_.seed) {}

AdNetwork::~AdNetwork() = default;

// Installs a network with default settings on first use; a later install() can still replace those
// settings.
AdNetwork& AdNetwork::of(engine::Engine& engine) {
  if (auto* module = engine.module<AdNetworkModule>()) return *module->network;
  return install(engine, AdNetworkSettings{});
}

AdNetwork& AdNetwork::install(engine::Engine& engine, AdNetworkSettings settings) {
  if (auto* module = engine.module<AdNetworkModule>()) {
    // The network object stays and only its settings and random sequence start afresh, so
    // references, live ads and waiting loads survive. Loads already waiting keep the due time and
    // outcome they were given.
    module->network->settings_ = std::move(settings);
    module->network->random_.seed(module->network->settings_.seed);
    return *module->network;
  }
  // The network has to be owned by a shared pointer, because the ads it makes take
  // weak_from_this() as their link back.
  auto module = std::make_unique<AdNetworkModule>(std::make_shared<AdNetwork>(engine, std::move(settings)));
  AdNetworkModule& added = *module;
  engine.add_module(std::move(module));
  added.attach(engine::Overlay::of(engine));
  return *added.network;
}

void AdNetwork::initialize(std::function<void(const InitializationStatus&)> done) {
  ++initialize_calls_;
  engine_.events().write("ad", {{"what", std::string("initialize")}});
  // Completion takes two steps: the latency passes in advance(), then the callback is queued for
  // the main thread. Every call completes separately, and an empty callback is allowed.
  add_pending(settings_.initialize_latency, [this, done = std::move(done)] {
    post([done] {
      if (done) done(InitializationStatus{});
    });
  });
}

std::shared_ptr<BannerView> AdNetwork::create_banner_view(const std::string& ad_unit, AdSize size,
                                                          AdPosition position) {
  auto view = std::make_shared<BannerView>(AdObjectKey{}, weak_from_this(), ad_unit, size, position, next_serial_++);
  // Tracked before logging, so the live count in the "create" entry includes the new view.
  track(view);
  log(*view, "create");
  return view;
}

void AdNetwork::load_interstitial(const std::string& ad_unit, const AdRequest& request,
                                  LoadCompletion<InterstitialAd> done) {
  load_full_screen<InterstitialAd>(AdFormat::Interstitial, ad_unit, request, std::move(done));
}

void AdNetwork::load_rewarded_interstitial(const std::string& ad_unit, const AdRequest& request,
                                           LoadCompletion<RewardedInterstitialAd> done) {
  load_full_screen<RewardedInterstitialAd>(AdFormat::RewardedInterstitial, ad_unit, request, std::move(done));
}

void AdNetwork::load_rewarded(const std::string& ad_unit, const AdRequest& request, LoadCompletion<RewardedAd> done) {
  load_full_screen<RewardedAd>(AdFormat::Rewarded, ad_unit, request, std::move(done));
}

void AdNetwork::load_app_open(const std::string& ad_unit, const AdRequest& request, LoadCompletion<AppOpenAd> done) {
  load_full_screen<AppOpenAd>(AdFormat::AppOpen, ad_unit, request, std::move(done));
}

// The shared course of all full-screen formats: record, log and draw now, then make the ad only
// when the latency has passed and only if the request was filled.
template <class Ad>
void AdNetwork::load_full_screen(AdFormat format, const std::string& ad_unit, const AdRequest& request,
                                 LoadCompletion<Ad> done) {
  record_request(format, ad_unit, request, nullptr);
  log_request(format, ad_unit, "");
  // Drawn at the request rather than at its due time, so the random sequence follows the order of
  // requests and not their latencies.
  const Outcome outcome = draw_outcome(format, ad_unit);
  // Holding a bare this works because pending_ belongs to the network and its entries are run by
  // advance().
  add_pending(settings_.of(format).load_latency, [this, format, ad_unit, outcome, done = std::move(done)] {
    if (!outcome.filled) {
      engine_.events().write("ad", {{"format", std::string(format_name(format))},
                                    {"id", ad_unit},
                                    {"what", std::string("load_failed")},
                                    {"code", static_cast<std::int64_t>(outcome.error.code)}});
      // The queued work carries its own copies and no pointer to the network, so it can run after
      // the network has gone.
      post([done, error = outcome.error] {
        if (done) done(nullptr, error);
      });
      return;
    }
    // The serial is taken here, so a failed load uses none. The expiry counts from now_, the time
    // of the advance() that finishes the load.
    auto ad = std::make_shared<Ad>(AdObjectKey{}, weak_from_this(), format, ad_unit, next_serial_++, now_);
    track(ad);
    log(*ad, "load");
    // live_ holds the ad as well as the caller, so it lives on until destroy() even if the
    // callback drops its pointer.
    post([done, ad] {
      if (done) done(ad, std::nullopt);
    });
  });
}

AdNetwork::Outcome AdNetwork::draw_outcome(AdFormat format, const std::string& ad_unit) {
  // One draw per request whatever the outcome, so a run repeats exactly.
  const double roll = std::uniform_real_distribution<double>(0.0, 1.0)(random_);
  // The roll has already been taken here, so a request with an empty id still moves the random
  // sequence on.
  if (ad_unit.empty()) return {false, {format, 1, "Invalid request: the ad unit id is empty."}};
  // The roll is below 1, so a rate of 1 always fills and a rate of 0 never does; at 0.9 a roll of
  // 0.95 is a miss.
  if (roll < settings_.of(format).fill_rate) return {true, {}};
  if (settings_.failure_codes.empty()) return {false, {format, kNoFillCode, "No fill."}};
  // The distribution includes both bounds, hence the size less one; the check for an empty list
  // above keeps that from wrapping round.
  const auto pick = std::uniform_int_distribution<std::size_t>(0, settings_.failure_codes.size() - 1)(random_);
  const FailureCode& failure = settings_.failure_codes[pick];
  return {false, {format, failure.code, failure.message}};
}

void AdNetwork::add_pending(double latency, std::function<void()> finish) {
  // A negative latency counts as none. Asked at 10 with a latency of 0.5, a load is due at 10.5;
  // the order number settles ties in advance().
  pending_.push_back({now_ + std::max(0.0, latency), next_order_++, std::move(finish)});
}

void AdNetwork::record_request(AdFormat format, const std::string& ad_unit, const AdRequest& request,
                               const BannerView* view) {
  RequestRecord record;
  record.time = now_;
  record.game_time = engine_.time().time;
  record.format = format;
  record.ad_unit = ad_unit;
  record.extras = request.extras;
  // Full-screen requests pass no view, because no ad object exists yet; their banner and placement
  // keep the defaults.
  if (view != nullptr) {
    record.banner = view->serial();
    record.placement = placement_name(view->size(), view->position());
  }
  requests_.push_back(std::move(record));
}

void AdNetwork::track(std::shared_ptr<AdObject> object) {
  live_.push_back(std::move(object));
  // The peak only rises, so it still tells the largest number of live ads after they are released.
  peak_live_ = std::max(peak_live_, live_.size());
}

// Clearing the handlers also breaks any cycle in which a handler holds a shared pointer to its own
// ad. Taking the ad out of live_ may drop the last reference, so the caller must hold one of its
// own.
void AdNetwork::release(AdObject& object) {
  if (auto* view = dynamic_cast<BannerView*>(&object)) {
    view->loaded_handlers_.clear();
    view->failed_handlers_.clear();
  }
  if (auto* ad = dynamic_cast<FullScreenAd*>(&object)) {
    ad->impression_handlers_.clear();
    ad->closed_handlers_.clear();
    ad->show_failed_handlers_.clear();
    ad->reward_ = nullptr;
  }
  std::erase_if(live_, [&object](const std::shared_ptr<AdObject>& o) { return o.get() == &object; });
}

void AdNetwork::load_banner(BannerView& view, const AdRequest& request) {
  const std::string placement = placement_name(view.size(), view.position());
  record_request(AdFormat::Banner, view.ad_unit(), request, &view);
  log_request(AdFormat::Banner, view.ad_unit(), placement);
  const Outcome outcome = draw_outcome(AdFormat::Banner, view.ad_unit());
  // The waiting load shares ownership, so the view stays alive until the load is done.
  auto shared = std::static_pointer_cast<BannerView>(view.shared_from_this());
  add_pending(settings_.of(AdFormat::Banner).load_latency, [this, shared, outcome] {
    if (shared->destroyed()) return;
    post([self = weak_from_this(), shared, outcome] {
      // Checked again because the view may be destroyed, or the network go, between advance() and
      // the moment the queue runs this.
      auto net = self.lock();
      if (!net || shared->destroyed()) return;
      if (outcome.filled) {
        net->log(*shared, "load");
        shared->simulate_loaded();
      } else {
        net->log(*shared, "load_failed");
        shared->simulate_load_failed(outcome.error);
      }
    });
  });
}

void AdNetwork::banner_shown(BannerView& view, bool shown) { log(view, shown ? "show" : "hide"); }

// Refusals are tested in a fixed order and give codes 1, 2 and 3. After 2 or 3 the ad is still
// unshown, so it can be presented again.
void AdNetwork::present(FullScreenAd& ad, std::function<void(const Reward&)> reward) {
  if (!ad.can_show()) {
    fail_show(ad, 1, "The ad has already been shown, has expired or was released.");
    return;
  }
  if (covering_) {
    fail_show(ad, 2, "Another full-screen ad is on screen.");
    return;
  }
  const double roll = std::uniform_real_distribution<double>(0.0, 1.0)(random_);
  if (roll < settings_.of(ad.format()).show_failure_rate) {
    fail_show(ad, 3, "The ad could not be shown.");
    return;
  }
  // Set at once rather than in the queued work, so a second present() before the queue runs is
  // already refused.
  ad.shown_ = true;
  ad.on_screen_ = true;
  ad.reward_ = std::move(reward);
  covering_ = std::static_pointer_cast<FullScreenAd>(ad.shared_from_this());
  covering_since_ = now_;
  log(ad, "show");
  // The ad covers the game: the app goes to the background, then the ad
  // records its impression.
  post([engine = &engine_, shared = covering_] {
    engine->set_in_background(true);
    fire(shared->impression_handlers_);
  });
}

void AdNetwork::fail_show(FullScreenAd& ad, int code, const std::string& message) {
  log(ad, "show_failed");
  auto shared = std::static_pointer_cast<FullScreenAd>(ad.shared_from_this());
  // The handlers are read when this runs, so one added just after present() still hears of the
  // failure. The shared pointer keeps the ad alive until then.
  post([shared, error = AdError{ad.format(), code, message}] { fire(shared->show_failed_handlers_, error); });
}

double AdNetwork::countdown_left() const {
  if (!covering_) return 0.0;
  // With a countdown of 5 s and an ad shown 3.2 s ago, 1.8 s are left; it stays at 0 afterwards.
  return std::max(0.0, settings_.countdown - (now_ - covering_since_));
}

// Returns true only when the press closed an ad; with none on screen, or during the countdown,
// nothing changes.
bool AdNetwork::press_close() {
  if (!covering_ || countdown_left() > 0.0) return false;
  close_covering();
  return true;
}

void AdNetwork::close_covering() {
  // The screen is freed before the close is reported, so a close handler can present the next ad
  // straight away.
  auto ad = std::move(covering_);
  covering_.reset();
  ad->on_screen_ = false;
  log(*ad, "close");
  // Copied out because a destroy() before the queued work runs would clear the ad's own reward_.
  auto reward = ad->reward_;
  // The game comes back, then hears of the reward and of the close. An ad
  // released while it was on screen still reports its close, then goes.
  post([self = weak_from_this(), engine = &engine_, ad, reward] {
    engine->set_in_background(false);
    if (reward) reward(Reward{});
    fire(ad->closed_handlers_);
    if (auto net = self.lock(); net && ad->destroyed()) net->release(*ad);
  });
}

void AdNetwork::destroyed(AdObject& object) {
  // Release may drop the last reference, and the object is still read by the log below. Logging
  // comes after it, so the live count leaves out the released ad; one still on screen stays
  // counted until it closes.
  const auto keep = object.shared_from_this();
  // An ad on screen goes when the player closes it.
  if (!covering_ || covering_.get() != &object) release(object);
  log(object, "destroy");
}

OverlayBox AdNetwork::close_control() const { return close_box(); }

// Banners come in the order they were created. The pointers are borrowed from live_ and last only
// as long as their views do.
std::vector<const BannerView*> AdNetwork::visible_banners() const {
  std::vector<const BannerView*> out;
  for (const auto& object : live_)
    if (auto* view = dynamic_cast<const BannerView*>(object.get()); view != nullptr && view->visible())
      out.push_back(view);
  return out;
}

OverlayBox banner_box(const AdSize& size, AdPosition position) {
  OverlayBox box;
  box.w = static_cast<float>(size.width_on(static_cast<int>(kScreenWidth)));
  box.h = static_cast<float>(size.height);
  const AdAnchor& anchor = anchor_of(position);
  // The anchor is the share of the spare space put before the box: with 400 units spare, 0 gives
  // the left edge, 0.5 leaves 200 on each side and 1 gives the right edge.
  box.x = (kScreenWidth - box.w) * anchor.x;
  box.y = (kScreenHeight - box.h) * anchor.y;
  box.anchor = {anchor.x, anchor.y};
  return box;
}

// Rebuilt from the current state at each call: banners first, then for a covering ad its
// background, unit id, title and close control.
OverlayPicture AdNetwork::picture() const {
  OverlayPicture picture;
  for (const BannerView* view : visible_banners()) {
    OverlayBox box = banner_box(view->size(), view->position());
    box.fill = {250, 236, 170, 255};
    box.outline = {120, 100, 30, 255};
    box.text_color = {60, 50, 10, 255};
    box.text = "Test ad  " + view->size().name();
    box.text_size = box.h >= 80 ? 18 : 14;
    picture.push_back(std::move(box));
  }
  if (covering_) {
    OverlayBox cover;
    cover.w = kScreenWidth;
    cover.h = kScreenHeight;
    cover.whole_screen = true;
    cover.fill = {24, 28, 40, 255};
    cover.outline = cover.fill;
    picture.push_back(cover);

    OverlayBox unit;
    unit.x = 0, unit.y = kScreenHeight / 2 + 40, unit.w = kScreenWidth, unit.h = 30;
    unit.anchor = {0.5f, 0.5f};
    unit.fill = {0, 0, 0, 0};
    unit.outline = unit.fill;
    unit.text_color = {160, 170, 190, 255};
    unit.text = covering_->ad_unit();
    unit.text_size = 16;
    picture.push_back(unit);

    OverlayBox title;
    title.x = 0, title.y = kScreenHeight / 2 - 40, title.w = kScreenWidth, title.h = 60;
    title.anchor = {0.5f, 0.5f};
    title.fill = {0, 0, 0, 0};
    title.outline = title.fill;
    title.text = format_title(covering_->format());
    title.text_size = 40;
    picture.push_back(title);

    OverlayBox control = close_box();
    const double left = countdown_left();
    if (left > 0.0) {
      // Rounded up, so 1.8 s reads "Close in 2" and the text does not reach 0 while press_close()
      // still refuses.
      control.text = "Close in " + std::to_string(static_cast<int>(std::ceil(left)));
      control.fill = {60, 60, 70, 255};
      control.text_color = {180, 180, 180, 255};
    } else {
      control.text = "X  Close";
      control.fill = {230, 230, 235, 255};
      control.text_color = {20, 20, 30, 255};
    }
    picture.push_back(control);
  }
  return picture;
}

// Moves the network's clock and finishes what has come due; without these calls no load completes
// and no countdown runs.
void AdNetwork::advance(double now) {
  now_ = now;
  std::vector<PendingLoad> due = take_due(pending_, now_);
  // Sorted by due time, then by request: of two loads due at 3.0, order 5 finishes before order 7,
  // even when one long step makes many due together.
  std::sort(due.begin(), due.end(), [](const PendingLoad& a, const PendingLoad& b) {
    return a.due != b.due ? a.due < b.due : a.order < b.order;
  });
  for (auto& load : due) load.finish();
  // Checked after the loads. The tolerance lets a time that falls short only by rounding count as
  // reached; when auto_close is not set, the ad waits for press_close().
  if (covering_ && settings_.auto_close && now_ - covering_since_ + engine::kTimeTolerance >= *settings_.auto_close)
    close_covering();
}

void AdNetwork::post(std::function<void()> work) { engine_.main_thread().post(std::move(work)); }

void AdNetwork::log(const AdObject& object, const char* what) {
  engine::EventFields fields{{"format", std::string(format_name(object.format()))}};
  // Banners name their placement; a full-screen ad's slot is the network's
  // number of that ad object, the same on its load, show, close and destroy.
  if (auto* view = dynamic_cast<const BannerView*>(&object)) {
    fields.emplace_back("placement", placement_name(view->size(), view->position()));
    fields.emplace_back("object", static_cast<std::int64_t>(object.serial()));
  } else {
    fields.emplace_back("slot", static_cast<std::int64_t>(object.serial()));
  }
  fields.emplace_back("id", object.ad_unit());
  fields.emplace_back("what", std::string(what));
  // Counted at the moment of writing, so whether a caller logs before or after changing live_
  // shows in the entry.
  fields.emplace_back("live", static_cast<std::int64_t>(live_.size()));
  engine_.events().write("ad", fields);
}

// A full-screen request has no ad object yet, so it is logged without a slot; an empty placement
// leaves that field out.
void AdNetwork::log_request(AdFormat format, const std::string& ad_unit, const std::string& placement) {
  engine::EventFields fields{{"format", std::string(format_name(format))}};
  if (!placement.empty()) fields.emplace_back("placement", placement);
  fields.emplace_back("id", ad_unit);
  fields.emplace_back("what", std::string("request"));
  engine_.events().write("ad", fields);
}

}  // namespace sdk::ads
