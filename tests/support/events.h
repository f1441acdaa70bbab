#pragma once
// The event log read back as fields: a test names the fields an event must
// carry and their values, never how a line happens to be spelt (key order,
// number format).
//
//   const Events events = run.events();
//   EXPECT_EQ(events.count({{"type", "scene"}, {"name", "MainMenu"}}), 1);

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Engine;
}

namespace testing_support {

using Event = nlohmann::json;
// The fields an event must carry, each with that value; numbers match by
// value (1 and 1.0 alike).
using Fields = nlohmann::json;

// The event carries each of `fields` with its value.
bool carries(const Event& event, const Fields& fields);
// Field `key` of the event is a text that begins with `prefix`.
bool text_starts_with(const Event& event, const std::string& key, std::string_view prefix);

class Events {
 public:
  using Test = std::function<bool(const Event&)>;

  // The lines of `text` that are JSON objects; other output is passed over.
  static Events parse(std::string_view text);
  // One line of the log; throws when it is not a JSON object.
  void add(std::string_view line);
  void clear() { events_.clear(); }

  int count(const Fields& fields) const;
  int count_if(const Test& test) const;
  // Position of the first event at `from` or later that matches; -1 when none.
  int find(const Fields& fields, int from = 0) const;
  int find_if(const Test& test, int from = 0) const;
  // The events that carry `fields`, in order.
  std::vector<Event> where(const Fields& fields) const;
  // Field `key` of each event that carries `fields`, in order.
  std::vector<nlohmann::json> values(const Fields& fields, const std::string& key) const;

  const std::vector<Event>& all() const { return events_; }
  std::size_t size() const { return events_.size(); }
  bool empty() const { return events_.empty(); }
  const Event& operator[](std::size_t i) const { return events_[i]; }

  // One event a line, for failure messages.
  friend std::ostream& operator<<(std::ostream& out, const Events& events);

 private:
  std::vector<Event> events_;
};

// Every event the engine writes from now on, read as it is written.
std::shared_ptr<Events> record_events(engine::Engine& engine);

}  // namespace testing_support
