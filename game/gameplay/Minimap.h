#pragma once
// The minimap's own drawing: the town's roads as lines at their widths, laid
// out once from the road map on a map-only layer, the blocks of the town's
// buildings (the children of "blocks" with a box collider) as plain
// rectangles under them, and the map camera turned
// as the driving view is: north up under the top-down camera, heading up
// under the chase camera. It sits on an object at the world's origin (the
// map marks); the map camera draws its layer with the route, the goal, the
// bus's arrow and the water.
//
//   {"type": "Minimap", "roads": "Town", "roadWidth": 16, "roadColor": "#cfd8dc", "layer": 100,
//    "blocks": "Town/Buildings", "blockColor": "#7d8b96", "camera": "MapCamera", "view": "DrivingCamera"}

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"

namespace engine {
class Camera;
class TypeRegistry;
}  // namespace engine

namespace game {

class RoadMap;

class Minimap : public engine::Component {
 public:
  engine::Ref<RoadMap> roads;
  float roadWidth = 16.0f;
  engine::Color roadColor{207, 216, 220, 255};
  int layer = 100;  // the blocks' layer; the roads one above
  engine::Ref<engine::Object> blocks;
  engine::Color blockColor{125, 139, 150, 255};
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::Camera> view;

  void on_start() override;
  void on_late_update() override;

  static void describe(engine::TypeRegistry& types);
};

}  // namespace game
