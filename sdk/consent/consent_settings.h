#pragma once
// How the stand-in consent service behaves. Read from the "consent" section
// of the --ads-config settings file (see the README).

#include <optional>

namespace sdk::consent {

struct ConsentSettings {
  // false: the player's region needs no consent form at all.
  bool form_required = true;
  // The update ends with an error, as without a network.
  bool update_fails = false;
  // Loading the form ends with an error.
  bool form_fails = false;
  double update_latency = 0.2;
  // Answers the form by itself after a second (unattended runs): true consents.
  std::optional<bool> auto_answer;
};

}  // namespace sdk::consent
