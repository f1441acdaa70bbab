#include "app/autopilot_route.h"

#include <algorithm>
#include <limits>

namespace app {

namespace {

engine::Vec2 right_of(engine::Vec2 a, engine::Vec2 b) {
  const engine::Vec2 d = b - a;
  const float len = d.length();
  return len > 0 ? engine::Vec2{d.y / len, -d.x / len} : engine::Vec2{};
}

}  // namespace

// The way's points from the bus's foot on the centre line move to the lane:
// each inner one to where the two lanes meet, along the sum of the two
// stretches' right-hand sides, by the mitre, limited at a sharp turn. The
// goal, already in its lane, stays; its foot on the centre line goes.
AutopilotRoute::AutopilotRoute(const std::vector<engine::Vec2>& way, float keep_right) {
  std::vector<engine::Vec2> centre_line(way.begin() + (way.size() > 2 ? 1 : 0), way.end());
  constexpr float kBeside = 6.0f;
  if (centre_line.size() > 2 && (centre_line[centre_line.size() - 2] - centre_line.back()).length() < kBeside)
    centre_line.erase(centre_line.end() - 2);
  const std::size_t n = centre_line.size();
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const engine::Vec2 out = right_of(centre_line[i], centre_line[i + 1]);
    const engine::Vec2 in = i > 0 ? right_of(centre_line[i - 1], centre_line[i]) : out;
    const float bend = std::max(0.3f, 1.0f + engine::dot(in, out));
    waypoints_.push_back(centre_line[i] + (in + out) * (keep_right / bend));
  }
  if (n > 0) waypoints_.push_back(centre_line.back());
}

float AutopilotRoute::nearest_distance(engine::Vec2 p) const {
  float best = 0.0f;
  float best_gap = std::numeric_limits<float>::max();
  float start = 0.0f;
  for (std::size_t i = 1; i < waypoints_.size(); ++i) {
    const engine::Vec2 a = waypoints_[i - 1];
    const engine::Vec2 b = waypoints_[i];
    const float segment = (b - a).length();
    const float t = segment > 0.0f ? std::clamp(engine::dot(p - a, b - a) / (segment * segment), 0.0f, 1.0f) : 0.0f;
    if (const float gap = (a + (b - a) * t - p).length(); gap < best_gap) {
      best_gap = gap;
      best = start + t * segment;
    }
    start += segment;
  }
  return best;
}

float AutopilotRoute::length() const {
  float total = 0.0f;
  for (std::size_t i = 1; i < waypoints_.size(); ++i) total += (waypoints_[i] - waypoints_[i - 1]).length();
  return total;
}

engine::Vec2 AutopilotRoute::point_at(float distance) const {
  if (waypoints_.empty()) return {};
  for (std::size_t i = 1; i < waypoints_.size(); ++i) {
    const engine::Vec2 a = waypoints_[i - 1];
    const engine::Vec2 b = waypoints_[i];
    const float segment = (b - a).length();
    if (distance <= segment || i + 1 == waypoints_.size())
      return a + (b - a) * (segment > 0.0f ? std::clamp(distance / segment, 0.0f, 1.0f) : 0.0f);
    distance -= segment;
  }
  return waypoints_.back();
}

}  // namespace app
