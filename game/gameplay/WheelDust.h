#pragma once
// Dust behind the wheels on grass: while the driven bus is off the road (as
// the verges decide) and moving, the "dust" emitter streams from behind its
// two rear wheels, thrown backwards; on the road it stops. It sits on the
// town beside the verges; what the dust looks like is the emitter's, in the
// scene.
//
//   {"type": "WheelDust", "vehicles": ["Buses/CityBus", ...], "dust": "Effects/Dust", "minSpeed": 1.5}

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class ParticleEmitter;
class TypeRegistry;
}  // namespace engine
namespace sdk::vehicle {
class VehicleController;
}

namespace game {

class WheelDust : public engine::Component {
 public:
  engine::RefList<sdk::vehicle::VehicleController> vehicles;
  engine::Ref<engine::ParticleEmitter> dust;
  float minSpeed = 1.5f;  // m/s

  void on_late_update() override;

  static void describe(engine::TypeRegistry& types);

 private:
  bool left_wheel_ = false;  // the side the dust comes from this frame
};

}  // namespace game
