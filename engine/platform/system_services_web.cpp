#include <emscripten.h>

#include "engine/platform/system_services.h"

// The browser tells the device's memory in gigabytes, rounded and capped
// (navigator.deviceMemory, 0 where the browser keeps it to itself).
EM_JS(double, busline_device_memory_gb, (), { return navigator.deviceMemory || 0; });

// A new tab that cannot reach back into the game's page. With noopener the
// browser never says whether a pop-up blocker stopped it.
EM_JS(void, busline_open_link, (const char* address),
      { window.open(UTF8ToString(address), "_blank", "noopener,noreferrer"); });

namespace engine::system_services {

long long memory_mb() { return static_cast<long long>(busline_device_memory_gb() * 1024.0); }

// The browser never reports back, so there is no failure to hand on.
bool open_link(const std::string& address, std::function<void(int)> /*on_failure*/) {
  busline_open_link(address.c_str());
  return true;
}

}  // namespace engine::system_services
