#pragma once
// The stand-in advertising network: banner views and the four full-screen
// formats (interstitial, rewarded interstitial, rewarded, app-open).
//
// Loads end after the configured latency with an ad or a load error, drawn
// from the configured fill rate with a seeded generator, so runs repeat
// exactly. Every completion and every ad event reaches the game through the
// engine's main-thread queue. A full-screen ad that is shown covers the game
// with a countdown and a close control and sends the app to the background
// until the player closes it, as on a phone.
//
// The network keeps each ad object alive until the game destroys it, as a
// phone's ad library holds its native views: an object the game forgets
// without destroying it stays counted in live_objects().
//
// Requests, loads, shows, hides, closes and destroys go to the event log as
// "ad" events (format, placement or slot, id, what).

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "sdk/ads/ad_network_settings.h"
#include "sdk/ads/ad_types.h"
#include "sdk/overlay_picture.h"

namespace engine {
class Engine;
}

namespace sdk::ads {

class AdNetwork;

// Only the network makes ad objects.
class AdObjectKey {
  friend class AdNetwork;
  AdObjectKey() = default;
};

class AdObject : public std::enable_shared_from_this<AdObject> {
 public:
  virtual ~AdObject() = default;
  AdObject(const AdObject&) = delete;
  AdObject& operator=(const AdObject&) = delete;

  AdFormat format() const { return format_; }
  const std::string& ad_unit() const { return ad_unit_; }
  // The network's number for this object, unique in a run.
  int serial() const { return serial_; }
  bool destroyed() const { return destroyed_; }
  // Releases the object. A full-screen ad on screen stays there until the
  // player closes it and is released then.
  void destroy();

 protected:
  AdObject(std::weak_ptr<AdNetwork> network, AdFormat format, std::string ad_unit, int serial);
  std::shared_ptr<AdNetwork> network() const { return network_.lock(); }

 private:
  friend class AdNetwork;
  std::weak_ptr<AdNetwork> network_;
  AdFormat format_;
  std::string ad_unit_;
  int serial_;
  bool destroyed_ = false;
};

class BannerView : public AdObject {
 public:
  BannerView(AdObjectKey, std::weak_ptr<AdNetwork> network, std::string ad_unit, AdSize size, AdPosition position,
             int serial);

  // Asks for an ad; ends in the loaded or the load-failed event. The view
  // shows itself once loaded, unless it has been hidden.
  void load(const AdRequest& request);
  void show();
  void hide();

  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  bool loaded() const { return loaded_; }
  // Drawn on the screen now.
  bool visible() const { return loaded_ && !hidden_ && !destroyed(); }

  void on_loaded(std::function<void()> handler) { loaded_handlers_.push_back(std::move(handler)); }
  void on_load_failed(std::function<void(const LoadError&)> handler) { failed_handlers_.push_back(std::move(handler)); }

  // Fires the events as the network does when a load ends (tests, tools).
  void simulate_loaded();
  void simulate_load_failed(const LoadError& error);

 private:
  friend class AdNetwork;
  AdSize size_;
  AdPosition position_;
  bool loaded_ = false;
  bool hidden_ = false;
  std::vector<std::function<void()>> loaded_handlers_;
  std::vector<std::function<void(const LoadError&)>> failed_handlers_;
};

class FullScreenAd : public AdObject {
 public:
  FullScreenAd(AdObjectKey, std::weak_ptr<AdNetwork> network, AdFormat format, std::string ad_unit, int serial,
               double loaded_at);

  // Loaded, not shown yet, not destroyed and not expired.
  bool can_show() const;
  bool on_screen() const { return on_screen_; }

  void on_impression(std::function<void()> handler) { impression_handlers_.push_back(std::move(handler)); }
  // The player has closed the ad.
  void on_closed(std::function<void()> handler) { closed_handlers_.push_back(std::move(handler)); }

 protected:
  void present(std::function<void(const Reward&)> reward);

 private:
  friend class AdNetwork;
  friend class AppOpenAd;
  double loaded_at_;
  bool shown_ = false;
  bool on_screen_ = false;
  std::function<void(const Reward&)> reward_;
  std::vector<std::function<void()>> impression_handlers_;
  std::vector<std::function<void()>> closed_handlers_;
  std::vector<std::function<void(const AdError&)>> show_failed_handlers_;
};

class InterstitialAd : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  void show() { present(nullptr); }
};

class RewardedInterstitialAd : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  void show(std::function<void(const Reward&)> reward) { present(std::move(reward)); }
};

class RewardedAd : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  void show(std::function<void(const Reward&)> reward) { present(std::move(reward)); }
};

class AppOpenAd : public FullScreenAd {
 public:
  using FullScreenAd::FullScreenAd;
  void show() { present(nullptr); }
  void on_failed_to_show(std::function<void(const AdError&)> handler);
};

template <class Ad>
using LoadCompletion = std::function<void(std::shared_ptr<Ad> ad, std::optional<LoadError> error)>;

// One request as the network saw it.
struct RequestRecord {
  double time = 0;       // the network's clock: unscaled seconds
  double game_time = 0;  // the engine's scaled game time
  AdFormat format = AdFormat::Banner;
  std::string ad_unit;
  std::map<std::string, std::string> extras;
  int banner = 0;         // the banner view's serial; 0 for full-screen formats
  std::string placement;  // banners: "TopLeft banner 320x50"
};

// Where a banner of that size at that position is drawn, on the reference
// screen: the game lays its HUD out clear of these.
OverlayBox banner_box(const AdSize& size, AdPosition position);

class AdNetwork : public std::enable_shared_from_this<AdNetwork> {
 public:
  AdNetwork(engine::Engine& engine, AdNetworkSettings settings);
  ~AdNetwork();
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  // The engine's network; one with the default settings is added when the
  // app has not installed one.
  static AdNetwork& of(engine::Engine& engine);
  // Adds the network to the engine as a frame module, replacing none.
  static AdNetwork& install(engine::Engine& engine, AdNetworkSettings settings);

  // --- What the game calls ---------------------------------------------------
  void initialize(std::function<void(const InitializationStatus&)> done);
  AdRequest new_request() const { return AdRequest{}; }
  std::shared_ptr<BannerView> create_banner_view(const std::string& ad_unit, AdSize size, AdPosition position);
  void load_interstitial(const std::string& ad_unit, const AdRequest& request, LoadCompletion<InterstitialAd> done);
  void load_rewarded_interstitial(const std::string& ad_unit, const AdRequest& request,
                                  LoadCompletion<RewardedInterstitialAd> done);
  void load_rewarded(const std::string& ad_unit, const AdRequest& request, LoadCompletion<RewardedAd> done);
  void load_app_open(const std::string& ad_unit, const AdRequest& request, LoadCompletion<AppOpenAd> done);

  // --- The stand-in's own side: settings, logs, the screen ------------------
  AdNetworkSettings& settings() { return settings_; }
  const std::vector<RequestRecord>& requests() const { return requests_; }
  int initialize_calls() const { return initialize_calls_; }
  // Ad objects made and not yet released (banner views included).
  std::size_t live_objects() const { return live_.size(); }
  std::size_t peak_live_objects() const { return peak_live_; }
  // The full-screen ad covering the game, if any.
  const FullScreenAd* covering() const { return covering_.get(); }
  // Seconds until the close control can be used.
  double countdown_left() const;
  // The player presses the close control; false when no ad covers the game
  // or its countdown is still running.
  bool press_close();
  // Where the close control of a full-screen ad is drawn.
  OverlayBox close_control() const;
  OverlayPicture picture() const;
  std::vector<const BannerView*> visible_banners() const;

  // Ends the loads that are due and runs the auto-close. The frame module
  // calls it with the engine's unscaled time at the start of each frame.
  void advance(double now);
  double now() const { return now_; }

 private:
  friend class AdObject;
  friend class BannerView;
  friend class FullScreenAd;
  friend class AppOpenAd;

  struct PendingLoad {
    double due;
    long order;
    std::function<void()> finish;
  };
  struct Outcome {
    bool filled;
    LoadError error;
  };

  Outcome draw_outcome(AdFormat format, const std::string& ad_unit);
  void add_pending(double latency, std::function<void()> finish);
  template <class Ad>
  void load_full_screen(AdFormat format, const std::string& ad_unit, const AdRequest& request, LoadCompletion<Ad> done);
  void record_request(AdFormat format, const std::string& ad_unit, const AdRequest& request, const BannerView* view);
  void track(std::shared_ptr<AdObject> object);
  void release(AdObject& object);

  void load_banner(BannerView& view, const AdRequest& request);
  void banner_shown(BannerView& view, bool shown);
  void present(FullScreenAd& ad, std::function<void(const Reward&)> reward);
  void fail_show(FullScreenAd& ad, int code, const std::string& message);
  void close_covering();
  void destroyed(AdObject& object);

  void post(std::function<void()> work);
  void log(const AdObject& object, const char* what);
  void log_request(AdFormat format, const std::string& ad_unit, const std::string& placement);

  engine::Engine& engine_;
  AdNetworkSettings settings_;
  std::mt19937 random_;
  double now_ = 0.0;
  int next_serial_ = 1;
  long next_order_ = 0;
  int initialize_calls_ = 0;
  std::vector<PendingLoad> pending_;
  std::vector<RequestRecord> requests_;
  std::vector<std::shared_ptr<AdObject>> live_;
  std::size_t peak_live_ = 0;
  std::shared_ptr<FullScreenAd> covering_;
  double covering_since_ = 0.0;
};

// "TopLeft banner 320x50": how the event log and the request log name a
// banner placement.
std::string placement_name(AdSize size, AdPosition position);

}  // namespace sdk::ads
