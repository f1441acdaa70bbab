#pragma once
// The settings file of the stand-in SDKs (--ads-config FILE): how the ad
// network fills, delays and fails, how the consent service behaves and what
// the crash-reporting dependency check finds. The README describes it.

#include <filesystem>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/run_error.h"
#include "sdk/ads/ad_network_settings.h"
#include "sdk/consent/consent_settings.h"
#include "sdk/crash/crash_reporting.h"

namespace engine {
class Engine;
}

namespace sdk {

struct SdkSettings {
  ads::AdNetworkSettings ads;
  consent::ConsentSettings consent;
  std::optional<crash::DependencyStatus> crash_dependencies;
};

// The message names the file, the key and what to write instead.
class SdkSettingsError : public engine::RunError {
 public:
  explicit SdkSettingsError(const std::string& message) : RunError(message, engine::kExitUsage) {}
};

SdkSettings read_sdk_settings_file(const std::filesystem::path& file);
// `where` names the source in error messages.
SdkSettings parse_sdk_settings(const nlohmann::json& json, const std::string& where);

// Adds the ad network, the consent service and crash reporting to the engine
// with these settings.
void install_sdks(engine::Engine& engine, const SdkSettings& settings);

}  // namespace sdk
