#include "sdk/ads/ad_types.h"

#include <algorithm>

#include "engine/render/screen.h"

namespace sdk::ads {

std::string_view format_name(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::RewardedInterstitial:
      return "rewarded_interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::AppOpen:
      return "app_open";
  }
  return "banner";
}

std::string_view position_name(AdPosition position) {
  switch (position) {
    case AdPosition::Top:
      return "Top";
    case AdPosition::Bottom:
      return "Bottom";
    case AdPosition::TopLeft:
      return "TopLeft";
    case AdPosition::TopRight:
      return "TopRight";
    case AdPosition::BottomLeft:
      return "BottomLeft";
    case AdPosition::BottomRight:
      return "BottomRight";
    case AdPosition::Center:
      return "Center";
  }
  return "Top";
}

AdSize AdSize::banner() { return {Kind::Standard, 320, 50}; }
AdSize AdSize::medium_rectangle() { return {Kind::MediumRectangle, 300, 250}; }
AdSize AdSize::smart_banner() { return {Kind::Smart, kFullWidth, 50}; }

AdSize AdSize::anchored_adaptive(int width) {
  // Landscape: about a sixth of the width, between 50 and 90 pixels high.
  const int w = width == kFullWidth ? static_cast<int>(engine::kReferenceScreen.x) : std::max(width, 1);
  return {Kind::AnchoredAdaptive, width, std::clamp(w * 50 / 320, 50, 90)};
}

std::string AdSize::name() const {
  std::string kind_name;
  switch (kind) {
    case Kind::Standard:
      kind_name = "banner";
      break;
    case Kind::MediumRectangle:
      kind_name = "rectangle";
      break;
    case Kind::Smart:
      kind_name = "smart";
      break;
    case Kind::AnchoredAdaptive:
      kind_name = "adaptive";
      break;
  }
  const std::string w = width == kFullWidth ? "full" : std::to_string(width);
  return kind_name + " " + w + "x" + std::to_string(height);
}

namespace {

std::string human_format(AdFormat format) {
  switch (format) {
    case AdFormat::Banner:
      return "banner";
    case AdFormat::Interstitial:
      return "interstitial";
    case AdFormat::RewardedInterstitial:
      return "rewarded interstitial";
    case AdFormat::Rewarded:
      return "rewarded";
    case AdFormat::AppOpen:
      return "app-open";
  }
  return "banner";
}

}  // namespace

std::string LoadError::to_string() const {
  return human_format(format) + " ad failed to load (code " + std::to_string(code) + ": " + message + ")";
}

std::string AdError::to_string() const {
  return human_format(format) + " ad failed to show (code " + std::to_string(code) + ": " + message + ")";
}

}  // namespace sdk::ads
