#include "engine/core/diagnostics.h"

#include <iostream>
#include <string>

#include "engine/core/event_log.h"

namespace engine {

Diagnostics::Diagnostics(EventLog& events) : Diagnostics(events, std::cerr) {}

Diagnostics::Diagnostics(EventLog& events, std::ostream& err) : events_(events), err_(err) {}

void Diagnostics::report(std::string_view message) {
  to_stderr("busline: ", message);
  events_.write("diagnostic", {{"message", std::string(message)}});
}

void Diagnostics::echo_error(std::string_view line) { to_stderr("busline: error: ", line); }

void Diagnostics::to_stderr(std::string_view prefix, std::string_view text) {
  std::lock_guard lock(mutex_);
  err_ << prefix << text << std::endl;
}

}  // namespace engine
