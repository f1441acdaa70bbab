#pragma once
// The app's own configuration values, kept in assets/app.json rather than in
// code: the addresses the menus link to, for instance.
//
//   {"links": {"more": "https://...", "privacy": "https://...", "rate": "https://..."}}

#include <stdexcept>
#include <string>
#include <string_view>

namespace engine {

class AppSettingsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The text under section/key of assets/app.json (read once). Throws
// AppSettingsError naming the file and the key when either is missing.
std::string app_setting(std::string_view section, std::string_view key);

}  // namespace engine
