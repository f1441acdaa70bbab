#pragma once
// Value types of the advertising network: formats, sizes, anchors, requests
// and the errors it reports.

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace sdk::ads {

enum class AdFormat { Banner, Interstitial, RewardedInterstitial, Rewarded, AppOpen };

// What a format is called, in files and in words.
struct AdFormatNames {
  AdFormat format;
  // The settings file's and the event log's name: "rewarded_interstitial".
  std::string_view key;
  // In messages and on the full-screen placeholder: "rewarded interstitial".
  std::string_view words;
};

// Every format, in the order of the enumeration.
extern const std::array<AdFormatNames, 5> kAdFormats;

std::string_view format_name(AdFormat format);
// "Rewarded interstitial ad": the heading of a full-screen ad.
std::string format_title(AdFormat format);

// Where a banner view is anchored on the screen. The numbers are fixed: the
// game tests positions by them.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

// A position's name and the point of the screen it pins a banner to, as
// fractions of the room the banner leaves ({0, 0} top left, {1, 1} bottom
// right): the same fractions are the point of the banner that is pinned.
struct AdAnchor {
  AdPosition position;
  std::string_view name;
  float x;
  float y;
};

const AdAnchor& anchor_of(AdPosition position);
std::string_view position_name(AdPosition position);

// A banner size in reference pixels of the 1280x720 landscape screen.
struct AdSize {
  // Width that stands for the whole width of the screen.
  static constexpr int kFullWidth = -1;

  enum class Kind { Standard, MediumRectangle, Smart, AnchoredAdaptive };

  Kind kind = Kind::Standard;
  int width = 320;  // kFullWidth for the full-width sizes
  int height = 50;

  static AdSize banner();
  static AdSize medium_rectangle();
  static AdSize smart_banner();
  // The anchored adaptive banner for the current orientation at this width
  // (kFullWidth for the whole screen).
  static AdSize anchored_adaptive(int width);

  // Width on a screen of the given width.
  int width_on(int screen_width) const { return width == kFullWidth ? screen_width : width; }
  // "banner 320x50", "adaptive fullx90", ...
  std::string name() const;
  friend bool operator==(const AdSize&, const AdSize&) = default;
};

// One request for one load. The network reads the extras ("collapsible").
struct AdRequest {
  std::map<std::string, std::string> extras;
};

// Why a load ended without an ad.
// The load error of an ad network with nothing to show: an ordinary outcome,
// not a fault.
inline constexpr int kNoFillCode = 3;

struct LoadError {
  AdFormat format = AdFormat::Banner;
  int code = 0;
  std::string message;
  // "app-open ad failed to load (code 3: No fill.)"
  std::string to_string() const;
};

// Why a full-screen ad could not be shown.
struct AdError {
  AdFormat format = AdFormat::Interstitial;
  int code = 0;
  std::string message;
  std::string to_string() const;
};

// What the network reports when initialisation ends.
struct InitializationStatus {
  bool ready = true;
};

// What a rewarded format pays out when it has been watched.
struct Reward {
  std::string type = "reward";
  double amount = 1.0;
};

}  // namespace sdk::ads
