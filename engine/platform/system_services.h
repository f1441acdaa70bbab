#pragma once
// What the device services ask of the system underneath: the desktop's side
// is in system_services_desktop.cpp, the browser's in system_services_web.cpp.

#include <string>

namespace engine::system_services {

// The system memory in megabytes; 0 when the system does not say.
long long memory_mb();
// Hands a web address to the system's browser; false when that cannot start.
bool open_link(const std::string& address);

}  // namespace engine::system_services
