/*
 * Builds the map as child objects once at start, then only turns the map camera in each late
 * update. Start copies the buildings' box colliders into rectangles and draws both road lists as
 * lines one layer higher. Buildings that move later are not followed.
 */
#include "game/gameplay/Minimap.h"

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/render/shape.h"
#include "game/gameplay/RoadMap.h"

namespace game {

void Minimap::on_start() {
  // Shared by blocks and roads, so after two blocks the first road is named Road2.
  int n = 0;
  if (const engine::Object* town = blocks.raw())
    for (const auto& building : town->children()) {
      const auto* box = building->get_component<engine::BoxCollider>();
      if (box == nullptr) continue;
      engine::Object& mark = object().add_child("Block" + std::to_string(n++));
      mark.set_position(building->position());
      mark.set_rotation(building->rotation());
      auto& block = mark.add_component<engine::Shape>();
      block.size = box->size;
      block.color = blockColor;
      block.layer = layer;
    }
  for (const auto* list : {&roads->roads, &roads->gatedRoads})
    for (const RoadMap::Road& road : *list) {
      // Lengthened by half a width at each end, so roads meeting at a corner
      // join without a notch.
      const engine::Vec2 along = road.b - road.a;
      const float length = along.length();
      // A road without length has no direction, and the division below would be by zero.
      if (length <= 0.0f) continue;
      const engine::Vec2 reach = along * (roadWidth / 2 / length);
      auto& line = object().add_child("Road" + std::to_string(n++)).add_component<engine::Shape>();
      line.kind = engine::Shape::Kind::Line;
      line.points = {road.a - reach, road.b + reach};
      line.width = roadWidth;
      line.color = roadColor;
      line.layer = layer + 1;
    }
}

void Minimap::on_late_update() { camera->object().set_rotation(view->object().rotation()); }

void Minimap::describe(engine::TypeRegistry& types) {
  types.add<Minimap>("Minimap")
      .field("roads", &Minimap::roads)
      .field("roadWidth", &Minimap::roadWidth)
      .field("roadColor", &Minimap::roadColor)
      .field("layer", &Minimap::layer)
      .field("blocks", &Minimap::blocks)
      .field("blockColor", &Minimap::blockColor)
      .field("camera", &Minimap::camera)
      .field("view", &Minimap::view);
}

}  // namespace game
