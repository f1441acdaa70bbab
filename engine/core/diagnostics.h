#pragma once
// Messages for the person running the game (a missing font, a damaged
// settings file, a fault in a handler): one sink that writes each one to
// stderr as "busline: <message>" and, in the same words, to the event log as
// a "diagnostic" line with "message". Lines of the game's error log reach
// stderr through it too ("busline: error: <line>"); the event log has them as
// "error" lines already. Safe from any thread.

#include <iosfwd>
#include <mutex>
#include <string_view>

namespace engine {

class EventLog;

class Diagnostics {
 public:
  explicit Diagnostics(EventLog& events);
  Diagnostics(EventLog& events, std::ostream& err);

  EventLog& events() { return events_; }
  void report(std::string_view message);
  void echo_error(std::string_view line);

 private:
  void to_stderr(std::string_view prefix, std::string_view text);

  EventLog& events_;
  std::ostream& err_;
  std::mutex mutex_;
};

}  // namespace engine
