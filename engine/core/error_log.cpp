/*
 * Keeps the lines written so far in memory and passes each new one to the registered listeners,
 * with one mutex guarding both lists.
 */
#include "engine/core/error_log.h"

namespace engine {

void ErrorLog::write(const std::string& line) {
  std::vector<std::function<void(const std::string&)>> listeners;
  {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
    // Called from a copy after the lock is released, so a listener may itself use the log without
    // deadlock.
    listeners = listeners_;
  }
  for (const auto& listener : listeners) listener(line);
}

void ErrorLog::add_listener(std::function<void(const std::string&)> listener) {
  std::lock_guard lock(mutex_);
  listeners_.push_back(std::move(listener));
}

std::vector<std::string> ErrorLog::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

}  // namespace engine
