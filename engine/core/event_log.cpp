#include "engine/core/event_log.h"

#include <cmath>
#include <cstdio>

namespace engine {

std::string json_quote(std::string_view text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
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
          out += ch;
        }
    }
  }
  return out + "\"";
}

namespace {
// Seconds to the microsecond, without trailing zeros: 6 s prints as 6.
std::string format_number(double v) {
  if (!std::isfinite(v)) return "null";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.6f", std::round(v * 1e6) / 1e6);
  std::string s = buf;
  if (s.find('.') != std::string::npos) {
    while (s.back() == '0') s.pop_back();
    if (s.back() == '.') s.pop_back();
  }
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
  std::lock_guard lock(mutex_);
  if (out_ == nullptr && listeners_.empty()) return;
  const auto [t, frame] = clock_ ? clock_() : std::pair<double, long long>{0.0, 0};
  std::string line =
      "{\"t\":" + format_number(t) + ",\"frame\":" + std::to_string(frame) + ",\"type\":" + json_quote(type);
  for (const auto& [key, value] : fields) line += "," + json_quote(key) + ":" + format_value(value);
  line += "}";
  if (out_ != nullptr) {
    *out_ << line << '\n';
    out_->flush();
  }
  for (const auto& listener : listeners_) listener(line);
}

}  // namespace engine
