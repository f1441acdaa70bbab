/*
 * Builds a graph from the straight roads on the first query, then answers distance and
 * shortest-way questions from it. A way is found by snapping both points to their nearest open
 * stretch, running Dijkstra between the ends of those stretches and reading the predecessor links
 * backwards. The graph is kept once built, so changes to the road lists after the first query have
 * no effect. Gates are looked up during each search instead, so opening or shutting one needs no
 * rebuild.
 */
#include "game/gameplay/RoadMap.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <queue>

#include "engine/core/json_document.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace game {

namespace {

using engine::Vec2;

// Points closer than this share a node, and pieces shorter than this are dropped.
constexpr float kSameNode = 0.05f;  // metres
// A bus this near a junction can leave it by any road.
constexpr float kJunctionReach = 12.0f;

float cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Where stretch p..p+r meets q..q+s, as a share of the first; none when parallel or apart.
bool meet(Vec2 p, Vec2 r, Vec2 q, Vec2 s, float& t) {
  // Solves p + r*t = q + s*u by cross products. With p (0,0), r (10,0), q (4,-5) and s (0,10), d
  // is 100, t is 40/100 = 0.4 and u is 50/100 = 0.5, so they meet 4 m along the first.
  const float d = cross(r, s);
  if (std::abs(d) < 1e-6f) return false;
  t = cross(q - p, s) / d;
  const float u = cross(q - p, r) / d;
  // The tolerance lets roads that only touch at an end count despite rounding, so t can fall just
  // outside 0..1 and the caller clamps it.
  constexpr float e = 1e-4f;
  return t >= -e && t <= 1 + e && u >= -e && u <= 1 + e;
}

Vec2 nearest_on(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = engine::dot(ab, ab);
  // The clamp keeps the point between a and b; a segment of no length gives a itself.
  const float t = len2 > 0 ? std::clamp(engine::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return a + ab * t;
}

std::vector<RoadMap::Road> read_roads(const engine::FieldReader& r) {
  const engine::JsonValue value = r.json();
  if (!value.is_array()) r.fail("expects a list of roads [x0, y0, x1, y1] in metres");
  std::vector<RoadMap::Road> out;
  for (const engine::JsonValue road : value) {
    if (!road.is_array() || road.size() != 4 ||
        !std::all_of(road.begin(), road.end(), [](const engine::JsonValue v) { return v.is_number(); }))
      r.fail("expects each road as [x0, y0, x1, y1] in metres");
    out.push_back({{r.number(road[0]), r.number(road[1])}, {r.number(road[2]), r.number(road[3])}});
  }
  return out;
}

}  // namespace

float RoadMap::length(const std::vector<Vec2>& line) {
  float total = 0.0f;
  for (std::size_t i = 1; i < line.size(); ++i) total += (line[i] - line[i - 1]).length();
  return total;
}

// Returns the index of a node already at p, or appends one. Nodes are not moved or removed, so the
// indices held by edges stay valid.
int RoadMap::node(Vec2 p) const {
  for (std::size_t i = 0; i < nodes_.size(); ++i)
    if ((nodes_[i] - p).length() < kSameNode) return static_cast<int>(i);
  nodes_.push_back(p);
  return static_cast<int>(nodes_.size()) - 1;
}

// Each road is cut where any other meets it, so junctions are nodes.
void RoadMap::build() const {
  // Nodes and edges are appended without clearing, so this must run once only; the flag is what
  // the queries check first.
  built_ = true;
  std::vector<std::pair<Road, int>> all;
  for (const Road& r : roads) all.push_back({r, -1});
  // The index ties gatedRoads[i] to gates[i], so the two lists must keep the same order.
  for (std::size_t i = 0; i < gatedRoads.size(); ++i) all.push_back({gatedRoads[i], static_cast<int>(i)});
  for (const auto& [road, gate] : all) {
    // Shares 0 and 1 keep the road's own ends as nodes even when nothing meets it.
    std::vector<float> cuts{0.0f, 1.0f};
    for (const auto& [other, unused] : all) {
      float t = 0;
      if (meet(road.a, road.b - road.a, other.a, other.b - other.a, t)) cuts.push_back(std::clamp(t, 0.0f, 1.0f));
      // A road that ends on this one, in line or not, joins it there.
      for (Vec2 end : {other.a, other.b})
        if ((nearest_on(end, road.a, road.b) - end).length() < kSameNode) {
          const Vec2 ab = road.b - road.a;
          // The end's projection as a share of this road. This also cuts roads lying in line,
          // which meet() turns down as parallel.
          cuts.push_back(std::clamp(engine::dot(end - road.a, ab) / engine::dot(ab, ab), 0.0f, 1.0f));
        }
    }
    std::sort(cuts.begin(), cuts.end());
    // A 10 m road crossed at 0.4 has the sorted cuts 0, 0, 0.4, 1, 1 and yields edges of 4 m and 6
    // m; the repeats give zero lengths and are skipped.
    for (std::size_t i = 1; i < cuts.size(); ++i) {
      const Vec2 p = road.a + (road.b - road.a) * cuts[i - 1];
      const Vec2 q = road.a + (road.b - road.a) * cuts[i];
      if ((q - p).length() < kSameNode) continue;
      // Roads cut at the same place get the same index from node(), which is what connects them.
      // Each piece inherits its road's gate.
      edges_.push_back({node(p), node(q), (q - p).length(), gate});
    }
  }
}

float RoadMap::distance_to_road(Vec2 p) const {
  if (!built_) build();
  // Stays at the largest float when there are no roads, so everything then counts as far away.
  float best = std::numeric_limits<float>::max();
  for (const Edge& e : edges_)
    best = std::min(
        best,
        (nearest_on(p, nodes_[static_cast<std::size_t>(e.a)], nodes_[static_cast<std::size_t>(e.b)]) - p).length());
  return best;
}

bool RoadMap::open(const Edge& e) const {
  if (e.gate < 0) return true;
  const engine::Object* gate = gates.raw(static_cast<std::size_t>(e.gate));
  // A gate whose object is absent counts as shut.
  return gate != nullptr && gate->active_in_hierarchy();
}

std::vector<Vec2> RoadMap::route(Vec2 from, Vec2 to, Vec2 facing) const {
  if (!built_) build();
  // The open stretches nearest to each end.
  struct Snap {
    int edge = -1;
    Vec2 at;
    float gap = std::numeric_limits<float>::max();
  };
  auto snap = [&](Vec2 p) {
    Snap best;
    for (std::size_t i = 0; i < edges_.size(); ++i) {
      // Shut stretches are passed over, so a point on an open drawbridge snaps to the nearest
      // usable road.
      if (!open(edges_[i])) continue;
      const Vec2 at =
          nearest_on(p, nodes_[static_cast<std::size_t>(edges_[i].a)], nodes_[static_cast<std::size_t>(edges_[i].b)]);
      if (const float gap = (at - p).length(); gap < best.gap) best = {static_cast<int>(i), at, gap};
    }
    return best;
  };
  const Snap start = snap(from);
  const Snap end = snap(to);
  if (start.edge < 0 || end.edge < 0) return {};
  const Edge& s = edges_[static_cast<std::size_t>(start.edge)];
  auto at = [&](int v) { return nodes_[static_cast<std::size_t>(v)]; };
  // Which ends of its stretch the way may leave by: the one ahead, or both
  // in a junction (or with no facing given).
  bool leave_a = true, leave_b = true;
  // On a 100 m stretch, a bus 40 m from a is 60 m from b, both beyond 12, so it may leave by one
  // end only; at 5 m from a it may leave by either.
  if (facing.length() > 0 && (at(s.a) - start.at).length() > kJunctionReach &&
      (at(s.b) - start.at).length() > kJunctionReach) {
    const bool a_ahead = engine::dot(at(s.a) - start.at, facing) >= engine::dot(at(s.b) - start.at, facing);
    leave_a = a_ahead;
    leave_b = !a_ahead;
  }
  // Both points on one stretch need no search, unless the goal lies behind a bus that may not turn
  // here.
  if (start.edge == end.edge) {
    const Vec2 ahead = leave_a ? at(s.a) : at(s.b);
    const bool goal_ahead = !(leave_a && leave_b) ? engine::dot(end.at - start.at, ahead - start.at) >= 0 : true;
    if (goal_ahead) return {start.at, end.at};
  }
  const bool turn_back_only_beyond = !(leave_a && leave_b);

  // Dijkstra from the ends the way may leave by.
  const std::size_t n = nodes_.size();
  // The largest float marks a node not reached yet.
  std::vector<float> dist(n, std::numeric_limits<float>::max());
  std::vector<int> prev(n, -1);
  using Item = std::pair<float, int>;
  std::priority_queue<Item, std::vector<Item>, std::greater<>> queue;
  for (int v : {s.a, s.b}) {
    if ((v == s.a && !leave_a) || (v == s.b && !leave_b)) continue;
    // The part of the first stretch still to drive counts, so the two ends compete fairly.
    dist[static_cast<std::size_t>(v)] = (at(v) - start.at).length();
    queue.push({dist[static_cast<std::size_t>(v)], v});
  }
  while (!queue.empty()) {
    const auto [d, v] = queue.top();
    queue.pop();
    // A node is pushed again when a shorter way is found; older entries are recognised by their
    // greater distance and skipped.
    if (d > dist[static_cast<std::size_t>(v)]) continue;
    for (const Edge& e : edges_) {
      if (!open(e) || (e.a != v && e.b != v)) continue;
      // Not straight back along the stretch the bus is on.
      if (turn_back_only_beyond && &e == &s) continue;
      const int w = e.a == v ? e.b : e.a;
      if (d + e.length < dist[static_cast<std::size_t>(w)]) {
        dist[static_cast<std::size_t>(w)] = d + e.length;
        prev[static_cast<std::size_t>(w)] = v;
        queue.push({dist[static_cast<std::size_t>(w)], w});
      }
    }
  }
  const Edge& t = edges_[static_cast<std::size_t>(end.edge)];
  int last = -1;
  float best = std::numeric_limits<float>::max();
  // Picks the cheaper end to enter the goal's stretch by. With a at 0 m, b at 100 m, the bus at 40
  // facing a and the goal at 60, going to a and back costs 40 + 60 = 100 m.
  for (int v : {t.a, t.b}) {
    const float d = dist[static_cast<std::size_t>(v)] + (nodes_[static_cast<std::size_t>(v)] - end.at).length();
    if (dist[static_cast<std::size_t>(v)] < std::numeric_limits<float>::max() && d < best) {
      best = d;
      last = v;
    }
  }
  // Ahead is a dead end (a drawbridge open for ships): turn round after all.
  if (last < 0) return turn_back_only_beyond ? route(from, to) : std::vector<Vec2>{};
  std::vector<Vec2> way{end.at};
  // The links run from goal to start and end at -1, so the way is collected backwards and then
  // reversed.
  for (int v = last; v >= 0; v = prev[static_cast<std::size_t>(v)]) way.push_back(nodes_[static_cast<std::size_t>(v)]);
  way.push_back(start.at);
  std::reverse(way.begin(), way.end());
  // Points that repeat (an end on a junction) would make a zero-length turn.
  way.erase(std::unique(way.begin(), way.end(), [](Vec2 a, Vec2 b) { return (a - b).length() < kSameNode; }),
            way.end());
  return way;
}

void RoadMap::describe(engine::TypeRegistry& types) {
  types.add<RoadMap>("RoadMap")
      .field("roads", [](RoadMap& m, const engine::FieldReader& r) { m.roads = read_roads(r); })
      .field("gatedRoads", [](RoadMap& m, const engine::FieldReader& r) { m.gatedRoads = read_roads(r); })
      .field("gates", &RoadMap::gates)
      .map_line("Road", "roads", engine::MapLineItems::Segments, "gatedRoads", "gates");
}

}  // namespace game
