#pragma once
// The stand-ins' simulated latency: work waits in a list until its time.

#include <vector>

#include "engine/core/time_tolerance.h"

namespace sdk {

// Moves the entries whose `due` time has come out of `pending`, in their order.
template <class Work>
std::vector<Work> take_due(std::vector<Work>& pending, double now) {
  std::vector<Work> due;
  for (auto it = pending.begin(); it != pending.end();) {
    if (it->due <= now + engine::kTimeTolerance) {
      due.push_back(std::move(*it));
      it = pending.erase(it);
    } else {
      ++it;
    }
  }
  return due;
}

}  // namespace sdk
