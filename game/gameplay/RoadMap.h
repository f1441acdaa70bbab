#pragma once
// The town's roads as a network of centre lines, for finding the way: the
// shortest way along the roads between two points. A road is a straight
// stretch [x0, y0, x1, y1] in metres; roads meet wherever they cross or
// touch. A gated road (a drawbridge) is open only while its gate object is
// shown (the bridge swung shut for the road).
//
//   {"type": "RoadMap", "roads": [[-300, 0, 680, 0], [0, -200, 0, 200]],
//    "gatedRoads": [[680, 0, 760, 0]], "gates": ["Town/Drawbridge/BridgeShut"]}

#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class TypeRegistry;
}

namespace game {

class RoadMap : public engine::Component {
 public:
  struct Road {
    engine::Vec2 a, b;
  };
  std::vector<Road> roads;
  std::vector<Road> gatedRoads;
  engine::RefList<engine::Object> gates;

  // The way from `from` to `to` along the open roads: the points on the
  // network nearest to each, and the junctions between, in order. Empty when
  // no open road joins them. With a `facing` direction (a bus's heading) the
  // way starts ahead, as a bus drives: it turns round only at the next
  // junction, unless it stands in a junction already.
  std::vector<engine::Vec2> route(engine::Vec2 from, engine::Vec2 to, engine::Vec2 facing = {}) const;
  // Metres from p to the nearest road's centre line, open or not.
  float distance_to_road(engine::Vec2 p) const;
  // Metres along a polyline.
  static float length(const std::vector<engine::Vec2>& line);

  static void describe(engine::TypeRegistry& types);

 private:
  struct Edge {
    int a, b;
    float length;
    int gate;  // -1: always open
  };
  void build() const;
  bool open(const Edge& e) const;
  int node(engine::Vec2 p) const;

  mutable bool built_ = false;
  mutable std::vector<engine::Vec2> nodes_;
  mutable std::vector<Edge> edges_;
};

}  // namespace game
