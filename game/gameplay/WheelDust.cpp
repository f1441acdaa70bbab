#include "game/gameplay/WheelDust.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/render/particle_emitter.h"
#include "sdk/vehicle/vehicle_controller.h"

namespace game {

void WheelDust::on_late_update() {
  const auto* v = sdk::vehicle::VehicleController::driven(vehicles);
  const bool raising = v != nullptr && v->off_road() && std::abs(v->forward_speed()) >= minSpeed;
  dust->emitting = raising;
  if (!raising) return;
  // From behind the rear wheels (the front ones when reversing), a frame from
  // each side in turn so the grass shows two trails, thrown away from the way
  // it goes.
  const engine::Object& bus = v->object();
  const bool reversing = v->forward_speed() < 0;
  const float heading = bus.rotation() + (reversing ? 0.0f : 180.0f);
  left_wheel_ = !left_wheel_;
  dust->direction = heading;
  dust->object().set_position(bus.position() + engine::rotated({4.5f, left_wheel_ ? 1.1f : -1.1f}, heading));
}

void WheelDust::describe(engine::TypeRegistry& types) {
  types.add<WheelDust>("WheelDust")
      .field("vehicles", &WheelDust::vehicles)
      .field("dust", &WheelDust::dust)
      .field("minSpeed", &WheelDust::minSpeed);
}

}  // namespace game
