/*
 * Serves the game's device requests, with its own override and switches deciding whether
 * system_services is asked at all. An opener that fails later reports from its own thread into a
 * list shared under a mutex, which the engine empties.
 */
#include "engine/platform/device.h"

#include <climits>
#include <utility>

#include "engine/platform/system_services.h"

namespace engine {

int Device::memory_mb() const {
  if (memory_override_) return *memory_override_;
  const long long megabytes = system_services::memory_mb();
  // Clamped, since a larger count would not survive the cast to int.
  return megabytes > INT_MAX ? INT_MAX : static_cast<int>(megabytes);
}

void Device::set_keep_screen_awake(bool keep) {
  keep_awake_ = keep;
  if (keep_awake_handler_) keep_awake_handler_(keep);
}

bool Device::is_web_address(const std::string& address) {
  return address.starts_with("http://") || address.starts_with("https://");
}

bool Device::open_url(const std::string& address) {
  if (!is_web_address(address)) return false;
  opened_.push_back(address);
  if (!open_for_real_) return true;
  // The callback holds its own copies of the shared pointer and the address, and never touches
  // this Device.
  return system_services::open_link(address, [failed = failed_, address](int exit_status) {
    std::lock_guard lock(failed->mutex);
    failed->list.push_back({address, exit_status});
  });
}

std::vector<Device::FailedOpen> Device::take_failed_opens() {
  std::lock_guard lock(failed_->mutex);
  // The exchange leaves an empty list behind, so each failure is handed out once.
  return std::exchange(failed_->list, {});
}

}  // namespace engine
