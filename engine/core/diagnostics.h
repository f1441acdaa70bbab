#pragma once
// Messages for the person running the game (a missing font, a damaged
// settings file, a fault in a handler): one sink that writes each one to
// stderr as "busline: <message>" and, in the same words, to the event log as
// a "diagnostic" line with "message". Lines of the game's error log reach
// stderr through it too ("busline: error: <line>"); the event log has them as
// "error" lines already. Safe from any thread.

#include <cstddef>
#include <iosfwd>
#include <mutex>
#include <string>
#include <string_view>

namespace engine {

class EventLog;

// Outside input (a name from a file, a script line) as a message echoes it:
// at most `limit` bytes of it, every byte that is not printable ASCII as
// \xNN, and what was cut said.
std::string echoed(std::string_view input, std::size_t limit = 200);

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
