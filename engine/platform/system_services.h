#pragma once
// What the device services ask of the system underneath: the desktop's side
// is in system_services_desktop.cpp, the browser's in system_services_web.cpp.

#include <functional>
#include <string>

namespace engine::system_services {

// The system memory in megabytes; 0 when the system does not say.
long long memory_mb();
// Hands a web address to the system's browser; false when that cannot start.
// An opener that starts and then fails calls on_failure with its exit status
// (128 + the signal when one ended it), on a thread of its own.
bool open_link(const std::string& address, std::function<void(int exit_status)> on_failure);

}  // namespace engine::system_services
