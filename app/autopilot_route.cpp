#include "app/autopilot_route.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/type_registry.h"

namespace app {

float AutopilotRoute::length() const {
  float total = 0.0f;
  for (std::size_t i = 1; i < waypoints.size(); ++i) total += (waypoints[i] - waypoints[i - 1]).length();
  return total;
}

engine::Vec2 AutopilotRoute::point_at(float distance) const {
  if (waypoints.empty()) return {};
  for (std::size_t i = 1; i < waypoints.size(); ++i) {
    const engine::Vec2 a = waypoints[i - 1];
    const engine::Vec2 b = waypoints[i];
    const float segment = (b - a).length();
    if (distance <= segment || i + 1 == waypoints.size()) {
      const float t = segment > 0.0f ? std::clamp(distance / segment, 0.0f, 1.0f) : 0.0f;
      return a + (b - a) * t;
    }
    distance -= segment;
  }
  return waypoints.back();
}

// Searches the segments from the one holding from_distance to two past it,
// so a route that passes the same junction twice does not jump ahead.
float AutopilotRoute::nearest_distance(engine::Vec2 p, float from_distance) const {
  float best = from_distance;
  float best_gap = std::numeric_limits<float>::max();
  float start = 0.0f;
  int segments_after = -1;
  for (std::size_t i = 1; i < waypoints.size() && segments_after < 2; ++i) {
    const engine::Vec2 a = waypoints[i - 1];
    const engine::Vec2 b = waypoints[i];
    const float segment = (b - a).length();
    if (segments_after >= 0 || start + segment >= from_distance) {
      ++segments_after;
      const float t = segment > 0.0f ? std::clamp(engine::dot(p - a, b - a) / (segment * segment), 0.0f, 1.0f) : 0.0f;
      const float gap = (a + (b - a) * t - p).length();
      if (gap < best_gap) {
        best_gap = gap;
        best = start + t * segment;
      }
    }
    start += segment;
  }
  return std::max(best, from_distance);
}

void AutopilotRoute::describe(engine::TypeRegistry& types) {
  types.add<AutopilotRoute>("AutopilotRoute")
      .field("waypoints",
             [](AutopilotRoute& route, const engine::FieldReader& r) {
               const nlohmann::json& value = r.json();
               if (!value.is_array() || value.size() < 2) r.fail("expects at least two points [[x, y], ...]");
               route.waypoints.clear();
               for (const auto& point : value) route.waypoints.push_back(r.point(point, "points as [x, y] in metres"));
             })
      .field("speed", [](AutopilotRoute& route, const engine::FieldReader& r) {
        r.read(route.speed);
        if (!(route.speed > 0.0f)) r.fail("expects a speed above 0 (metres per second)");
      });
}

}  // namespace app
