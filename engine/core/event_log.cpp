/*
 * Turns an event's type and fields into one line of JSON and hands it to the output stream and the
 * listeners. write builds the line through format_value, which picks the formatting by the type
 * the variant holds. One mutex is held from the clock call to the last listener, so lines reach
 * the stream whole and a listener must not write an event itself.
 */
#include "engine/core/event_log.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/utf8.h"

namespace engine {

// Bytes that are not UTF-8 (a player may type anything) become U+FFFD, so
// every line stays valid JSON.
std::string json_quote(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const std::size_t length = utf8::sequence_length(text, i);
      if (length == 0) {
        // Only this one byte is replaced; reading resumes at the very next one.
        out += "\\ufffd";
        ++i;
      } else {
        out.append(text.substr(i, length));
        i += length;
      }
      continue;
    }
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += static_cast<char>(c);
        }
    }
    ++i;
  }
  return out + "\"";
}

namespace {
// Seconds to the microsecond, without trailing zeros: 6 s prints as 6.
std::string format_number(double v) {
  // JSON has no way to write infinity or NaN.
  if (!std::isfinite(v)) return "null";
  char buf[40];
  // 1.25 prints as 1.250000 and is trimmed to 1.25; 6 becomes "6." first, so the point goes too.
  std::snprintf(buf, sizeof buf, "%.6f", std::round(v * 1e6) / 1e6);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
  // A tiny negative such as -0.0000001 rounds to minus zero.
  if (s == "-0") s = "0";
  return s;
}

std::string format_value(const EventValue& v) {
  if (const auto* s = std::get_if<std::string>(&v)) return json_quote(*s);
  if (const auto* d = std::get_if<double>(&v)) return format_number(*d);
  if (const auto* i = std::get_if<std::int64_t>(&v)) return std::to_string(*i);
  return std::get<bool>(v) ? "true" : "false";
}
}  // namespace

void EventLog::write(std::string_view type, const EventFields& fields) {
  std::unique_lock lock(mutex_);
  // With nobody to receive the line, neither the clock nor the formatting is run.
  if (out_ == nullptr && listeners_.empty()) return;
  const auto [t, frame] = clock_ ? clock_() : std::pair<double, long long>{0.0, 0};
  std::string line =
      "{\"t\":" + format_number(t) + ",\"frame\":" + std::to_string(frame) + ",\"type\":" + json_quote(type);
  for (const auto& [key, value] : fields) line += "," + json_quote(key) + ":" + format_value(value);
  line += "}";
  std::string failure;
  if (out_ != nullptr && !failed_) {
    // Cleared so that an error left by an earlier call is not taken for this one's reason.
    errno = 0;
    *out_ << line << '\n';
    out_->flush();
    if (!*out_) {
      // Stays set, so later calls skip the stream and leave failure empty: the handler runs once,
      // while listeners go on receiving lines.
      failed_ = true;
      failure = errno != 0 ? std::strerror(errno) : "the stream refused the line";
    }
  }
  for (const auto& listener : listeners_) listener(line);
  const auto handler = failure_handler_;
  lock.unlock();
  // Outside the lock: the handler may report through a sink that writes here.
  if (!failure.empty() && handler) handler(failure);
}

}  // namespace engine
