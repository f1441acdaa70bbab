#pragma once
// How the stand-in advertising network behaves: fill, latency, failures.
// Read from the settings file given with --ads-config (see the README).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/ads/ad_types.h"

namespace sdk::ads {

struct FormatBehaviour {
  double fill_rate = 1.0;          // share of requests that deliver an ad, 0 to 1
  double load_latency = 0.25;      // seconds from request to completion
  double show_failure_rate = 0.0;  // share of shows that fail, 0 to 1
};

struct FailureCode {
  int code = 3;
  std::string message = "No fill.";
};

struct AdNetworkSettings {
  // By format, in the order of AdFormat.
  std::array<FormatBehaviour, 5> formats{};
  // The errors an unfilled request ends with, drawn in turn at random.
  std::vector<FailureCode> failure_codes{FailureCode{}};
  // A loaded full-screen ad can be shown for this long; none: for ever.
  std::optional<double> can_show_expiry;
  std::uint32_t seed = 1;
  double initialize_latency = 0.1;
  // Seconds before the close control of a full-screen ad can be used.
  double countdown = 5.0;
  // Closes a full-screen ad by itself after this many seconds (unattended runs).
  std::optional<double> auto_close;

  FormatBehaviour& of(AdFormat format) { return formats[static_cast<std::size_t>(format)]; }
  const FormatBehaviour& of(AdFormat format) const { return formats[static_cast<std::size_t>(format)]; }
};

}  // namespace sdk::ads
