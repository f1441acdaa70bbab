/*
 * Turns event-log lines into JSON objects and searches them in the order they were logged. Lines
 * come in through parse() for a finished text or through the listener of record_events() for a
 * running engine, and both go through add(). The searches by fields all rest on carries(), so they
 * agree on what a match is.
 */
#include "tests/support/events.h"

#include <sstream>
#include <stdexcept>

#include "engine/core/engine_api.h"
#include "engine/core/event_log.h"

namespace testing_support {

// Fields the event has beyond those asked for are ignored, and empty `fields` match every event.
bool carries(const Event& event, const Fields& fields) {
  for (const auto& [key, value] : fields.items()) {
    const auto found = event.find(key);
    if (found == event.end() || *found != value) return false;
  }
  return true;
}

bool text_starts_with(const Event& event, const std::string& key, std::string_view prefix) {
  const auto found = event.find(key);
  // The type is checked before get_ref, which throws on a value that is not a string.
  return found != event.end() && found->is_string() && found->get_ref<const std::string&>().starts_with(prefix);
}

// Only the first character decides: a line that begins with '{' but is not valid JSON makes add()
// throw.
Events Events::parse(std::string_view text) {
  Events events;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line.front() == '{') events.add(line);
  return events;
}

void Events::add(std::string_view line) {
  Event event = nlohmann::json::parse(line);
  if (!event.is_object()) throw std::invalid_argument("an event-log line that is no JSON object: " + std::string(line));
  events_.push_back(std::move(event));
}

int Events::count(const Fields& fields) const {
  return count_if([&](const Event& e) { return carries(e, fields); });
}

int Events::count_if(const Test& test) const {
  int n = 0;
  for (const Event& e : events_) n += test(e);
  return n;
}

int Events::find(const Fields& fields, int from) const {
  return find_if([&](const Event& e) { return carries(e, fields); }, from);
}

int Events::find_if(const Test& test, int from) const {
  // A negative `from` starts at 0, and one past the end gives -1. To go on after a match at 3,
  // pass 4.
  for (int i = std::max(from, 0); i < static_cast<int>(events_.size()); ++i)
    if (test(events_[i])) return i;
  return -1;
}

std::vector<Event> Events::where(const Fields& fields) const {
  std::vector<Event> found;
  for (const Event& e : events_)
    if (carries(e, fields)) found.push_back(e);
  return found;
}

// Events that match but lack `key` are left out, so the result can be shorter than that of
// where().
std::vector<nlohmann::json> Events::values(const Fields& fields, const std::string& key) const {
  std::vector<nlohmann::json> found;
  for (const Event& e : events_)
    if (carries(e, fields) && e.contains(key)) found.push_back(e[key]);
  return found;
}

std::ostream& operator<<(std::ostream& out, const Events& events) {
  for (const Event& e : events.events_) out << e.dump() << "\n";
  return out;
}

std::shared_ptr<Events> record_events(engine::Engine& engine) {
  auto events = std::make_shared<Events>();
  // The listener holds its own share of the events, so they stay valid whether the test or the
  // engine lets go first.
  engine.events().add_listener([events](const std::string& line) { events->add(line); });
  return events;
}

}  // namespace testing_support
