#pragma once
// The screen orientations a game can ask the device for.

#include <optional>
#include <string_view>

namespace engine {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight, AutoRotation };

// Scene files name them "Portrait", "PortraitUpsideDown", "LandscapeLeft",
// "LandscapeRight" and "AutoRotation".
inline std::optional<ScreenOrientation> screen_orientation_from_name(std::string_view name) {
  if (name == "Portrait") return ScreenOrientation::Portrait;
  if (name == "PortraitUpsideDown") return ScreenOrientation::PortraitUpsideDown;
  if (name == "LandscapeLeft") return ScreenOrientation::LandscapeLeft;
  if (name == "LandscapeRight") return ScreenOrientation::LandscapeRight;
  if (name == "AutoRotation") return ScreenOrientation::AutoRotation;
  return std::nullopt;
}

}  // namespace engine
