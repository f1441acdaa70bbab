#pragma once
// The game's error log. It receives only the few kinds of line the game
// writes on purpose (ad load errors, consent errors, crash-reporting status);
// engine faults go to the diagnostics instead. The engine shows each line on
// stderr and in the event log. Safe from any thread.

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class ErrorLog {
 public:
  void write(const std::string& line);
  // Every line also goes to these (the event log, tests).
  void add_listener(std::function<void(const std::string&)> listener);
  std::vector<std::string> lines() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  std::vector<std::function<void(const std::string&)>> listeners_;
};

}  // namespace engine
