/*
 * Compares the driven vehicle's distance to the nearest road centre line with halfWidth on each
 * update, and does nothing without a RoadMap on the same object.
 */
#include "game/gameplay/Verges.h"

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "game/gameplay/RoadMap.h"
#include "sdk/vehicle/vehicle_controller.h"

namespace game {

void Verges::on_update() {
  const auto* roads = object().get_component<RoadMap>();
  if (roads == nullptr) return;
  // Written every update, so returning clears it; exactly halfWidth still counts as on.
  if (auto* v = sdk::vehicle::VehicleController::driven(vehicles))
    v->set_off_road(roads->distance_to_road(v->object().position()) > halfWidth);
}

void Verges::describe(engine::TypeRegistry& types) {
  types.add<Verges>("Verges").field("vehicles", &Verges::vehicles).field("halfWidth", &Verges::halfWidth);
}

}  // namespace game
