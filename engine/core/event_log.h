#pragma once
// The event log: one JSON object per line, so tests and people can follow a
// run ("scene", "setting", "error", ...). Opt-in; safe from any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

using EventValue = std::variant<std::string, double, std::int64_t, bool>;
using EventFields = std::vector<std::pair<std::string, EventValue>>;

class EventLog {
 public:
  // Where lines go; none by default. Clock gives "t" (unscaled seconds) and "frame".
  void open(std::ostream* out) { out_ = out; }
  void set_clock(std::function<std::pair<double, long long>()> clock) { clock_ = std::move(clock); }
  bool enabled() const { return out_ != nullptr || !listeners_.empty(); }

  void write(std::string_view type, const EventFields& fields = {});
  // Tests read events as they happen.
  void add_listener(std::function<void(const std::string& line)> listener) {
    listeners_.push_back(std::move(listener));
  }
  // The first line that cannot be written (a full disk) calls this once with
  // the system's reason; later lines are not written.
  void on_write_failure(std::function<void(const std::string& reason)> handler) {
    failure_handler_ = std::move(handler);
  }
  bool failed() const { return failed_; }

 private:
  std::mutex mutex_;
  std::ostream* out_ = nullptr;
  std::function<std::pair<double, long long>()> clock_;
  std::vector<std::function<void(const std::string&)>> listeners_;
  std::function<void(const std::string&)> failure_handler_;
  bool failed_ = false;
};

// Formats a JSON string literal (quotes and escapes included).
std::string json_quote(std::string_view text);

}  // namespace engine
