/*
 * Turns the advertising value types into names, sizes and messages. Two constant tables, one of
 * formats and one of anchors, are indexed directly by enum value; the name functions and both
 * error texts read from them. Banner sizes come from small factories that keep kFullWidth as a
 * marker instead of resolving it to pixels.
 */
#include "sdk/ads/ad_types.h"

#include <algorithm>
#include <cctype>

#include "engine/render/screen.h"

namespace sdk::ads {

const std::array<AdFormatNames, 5> kAdFormats = {{
    {AdFormat::Banner, "banner", "banner"},
    {AdFormat::Interstitial, "interstitial", "interstitial"},
    {AdFormat::RewardedInterstitial, "rewarded_interstitial", "rewarded interstitial"},
    {AdFormat::Rewarded, "rewarded", "rewarded"},
    {AdFormat::AppOpen, "app_open", "app-open"},
}};

namespace {

const AdFormatNames& names_of(AdFormat format) { return kAdFormats[static_cast<std::size_t>(format)]; }

// Rows must stay in the numeric order of AdPosition, since anchor_of() uses the value as the
// index: BottomLeft is 4 and reads the fifth row, x 0 and y 1.
constexpr AdAnchor kAnchors[] = {
    {AdPosition::Top, "Top", 0.5f, 0.0f},
    {AdPosition::Bottom, "Bottom", 0.5f, 1.0f},
    {AdPosition::TopLeft, "TopLeft", 0.0f, 0.0f},
    {AdPosition::TopRight, "TopRight", 1.0f, 0.0f},
    {AdPosition::BottomLeft, "BottomLeft", 0.0f, 1.0f},
    {AdPosition::BottomRight, "BottomRight", 1.0f, 1.0f},
    {AdPosition::Center, "Center", 0.5f, 0.5f},
};

}  // namespace

std::string_view format_name(AdFormat format) { return names_of(format).key; }

std::string format_title(AdFormat format) {
  std::string title(names_of(format).words);
  // toupper is defined only for EOF and values that fit an unsigned char, hence the inner cast.
  title.front() = static_cast<char>(std::toupper(static_cast<unsigned char>(title.front())));
  return title + " ad";
}

const AdAnchor& anchor_of(AdPosition position) { return kAnchors[static_cast<std::size_t>(position)]; }

std::string_view position_name(AdPosition position) { return anchor_of(position).name; }

AdSize AdSize::banner() { return {Kind::Standard, 320, 50}; }
AdSize AdSize::medium_rectangle() { return {Kind::MediumRectangle, 300, 250}; }
AdSize AdSize::smart_banner() { return {Kind::Smart, kFullWidth, 50}; }

// The height is w * 50 / 320 in whole numbers, then clamped: 320 gives 50, 400 gives 62, and the
// full 1280 gives 200, cut to 90. Only the height uses w; the width is stored as passed, so
// kFullWidth survives for width_on() and name() to interpret.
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

std::string LoadError::to_string() const {
  return std::string(names_of(format).words) + " ad failed to load (code " + std::to_string(code) + ": " + message +
         ")";
}

std::string AdError::to_string() const {
  return std::string(names_of(format).words) + " ad failed to show (code " + std::to_string(code) + ": " + message +
         ")";
}

}  // namespace sdk::ads
