/*
 * Sends messages to the event log and to an error stream, where repeats are held back. Messages
 * alike except for their digits count as one shape: the first few of a shape are printed, the
 * destructor sums up the rest, and the log receives each one.
 */
#include "engine/core/diagnostics.h"

#include <iostream>
#include <string>

#include "engine/core/event_log.h"

namespace engine {

std::string echoed(std::string_view input, std::size_t limit) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < input.size() && i < limit; ++i) {
    const auto c = static_cast<unsigned char>(input[i]);
    // The backslash is escaped too, so typed text that looks like an escape stays distinct from a
    // real one; a newline comes out as \x0a.
    if (c >= 0x20 && c < 0x7f && c != '\\') {
      out += static_cast<char>(c);
    } else {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  if (input.size() > limit) out += "... (" + std::to_string(input.size()) + " bytes)";
  return out;
}

Diagnostics::Diagnostics(EventLog& events) : Diagnostics(events, std::cerr) {}

Diagnostics::Diagnostics(EventLog& events, std::ostream& err) : events_(events), err_(err) {}

Diagnostics::~Diagnostics() {
  for (const auto& [shape, seen] : shapes_) {
    if (seen.count <= kSameShapeShown) continue;
    err_ << "busline: " << seen.count - kSameShapeShown << " more message(s) like \"" << echoed(seen.first, 120)
         << "\" (all of them in the event log)" << std::endl;
  }
}

void Diagnostics::report(std::string_view message) {
  std::string shape;
  // "took 12 ms" and "took 7 ms" share one shape; differences past the first 400 bytes do not
  // separate messages.
  for (const char c : message.substr(0, 400))
    if (c < '0' || c > '9') shape += c;
  bool shown = true;
  {
    // Released before to_stderr, which locks the same mutex itself.
    std::lock_guard lock(mutex_);
    Shape& seen = shapes_[shape];
    if (seen.count++ == 0) seen.first = message;
    shown = seen.count <= kSameShapeShown;
  }
  if (shown) to_stderr("busline: ", message);
  events_.write("diagnostic", {{"message", std::string(message)}});
}

void Diagnostics::debug(std::string_view message) {
  events_.write("diagnostic", {{"level", std::string("debug")}, {"message", std::string(message)}});
}

void Diagnostics::echo_error(std::string_view line) { to_stderr("busline: error: ", line); }

void Diagnostics::to_stderr(std::string_view prefix, std::string_view text) {
  std::lock_guard lock(mutex_);
  err_ << prefix << text << std::endl;
}

}  // namespace engine
