#pragma once
// The app's own configuration values, kept in assets/app.json rather than in
// code: the addresses the menus link to, for instance.
//
//   {"links": {"more": "https://...", "privacy": "https://...", "rate": "https://..."}}

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/run_error.h"

namespace engine {

class AppSettingsError : public RunError {
 public:
  explicit AppSettingsError(const std::string& message) : RunError(message, kExitBrokenScene) {}
};

// The text under section/key of assets/app.json (read once). Throws
// AppSettingsError naming the file and the key when either is missing.
std::string app_setting(std::string_view section, std::string_view key);

}  // namespace engine
