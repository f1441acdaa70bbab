#pragma once
// Messages for the person running the game (a missing font, a damaged
// settings file, a fault in a handler): one sink that writes each one to
// stderr as "busline: <message>" and, in the same words, to the event log as
// a "diagnostic" line with "message". Lines of the game's error log reach
// stderr through it too ("busline: error: <line>"); the event log has them as
// "error" lines already. Safe from any thread.

#include <cstddef>
#include <iosfwd>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

namespace engine {

class EventLog;

// Outside input (a name from a file, a script line) as a message echoes it:
// at most `limit` bytes of it, every byte that is not printable ASCII as
// \xNN, and what was cut said.
std::string echoed(std::string_view input, std::size_t limit = 200);

// Messages of one shape (the same words, numbers aside: "line 12: ..." and
// "line 13: ...") reach stderr a few times; the rest are counted and the
// count said once the run's messages end. The event log keeps every one.
class Diagnostics {
 public:
  static constexpr int kSameShapeShown = 5;

  explicit Diagnostics(EventLog& events);
  Diagnostics(EventLog& events, std::ostream& err);
  ~Diagnostics();
  Diagnostics(const Diagnostics&) = delete;
  Diagnostics& operator=(const Diagnostics&) = delete;

  EventLog& events() { return events_; }
  void report(std::string_view message);
  // What only someone chasing a problem needs (a system library's own
  // complaint that the game answers in its own words): the event log's
  // "diagnostic" line with "level": "debug", nothing on stderr.
  void debug(std::string_view message);
  void echo_error(std::string_view line);

 private:
  void to_stderr(std::string_view prefix, std::string_view text);

  struct Shape {
    std::string first;
    int count = 0;
  };

  EventLog& events_;
  std::ostream& err_;
  std::mutex mutex_;
  std::map<std::string, Shape> shapes_;
};

}  // namespace engine
