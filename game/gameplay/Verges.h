#pragma once
// Grass and verges slow the bus: a bus whose centre is off the carriageway
// (farther than "halfWidth" metres from every road's centre line) drives as
// off the road, with the vehicle controller's off-road limits. It sits on
// the town beside its road map.
//
//   {"type": "Verges", "vehicles": ["Buses/CityBus", ...], "halfWidth": 8}

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class TypeRegistry;
}
namespace sdk::vehicle {
class VehicleController;
}

namespace game {

class Verges : public engine::Component {
 public:
  engine::RefList<sdk::vehicle::VehicleController> vehicles;
  float halfWidth = 8.0f;

  void on_update() override;

  static void describe(engine::TypeRegistry& types);
};

}  // namespace game
