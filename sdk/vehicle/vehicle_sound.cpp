/*
 * Turns the speed of the vehicle controller on the same object into the volume and pitch of a
 * looping hum at each update, and sounds the horn on H or through the registered operation.
 */
#include "sdk/vehicle/vehicle_sound.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine_api.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/input/input.h"
#include "sdk/vehicle/vehicle_controller.h"

namespace sdk::vehicle {

void VehicleSound::Horn() {
  ++horns_;
  engine::play_sound(horn);
}

void VehicleSound::on_update() {
  const auto* controller = object().get_component<VehicleController>();
  if (controller == nullptr) return;
  // Unset "controls" count as shown. This gates the H key and the hum, not a direct call to
  // Horn().
  const bool driving = engine().time_scale() > 0.0 && !engine().in_background() &&
                       (controller->controls.raw() == nullptr || controller->controls.raw()->active_in_hierarchy());
  if (const auto* keys = engine().module<engine::Input>(); driving && keys != nullptr && keys->key_pressed("H")) Horn();
  engine::LoopingSound* hum = engine_sound.raw();
  if (hum == nullptr) return;
  // The floor of 1 avoids dividing by zero when topSpeed is 0.
  const float top = std::max(controller->top_speed, 1.0f);
  const float share = std::clamp(std::abs(controller->forward_speed()) / top, 0.0f, 1.0f);
  // Half the top speed gives volume 0.425 and pitch 1.25 by default.
  hum->set(driving ? idle_volume + (top_volume - idle_volume) * share : 0.0f,
           idle_pitch + (top_pitch - idle_pitch) * share);
}

void VehicleSound::describe(engine::TypeRegistry& types) {
  types.add<VehicleSound>("VehicleSound")
      .field("engineSound", &VehicleSound::engine_sound)
      .field("horn", &VehicleSound::horn)
      .field("idlePitch", &VehicleSound::idle_pitch)
      .field("topPitch", &VehicleSound::top_pitch)
      .field("idleVolume", &VehicleSound::idle_volume)
      .field("topVolume", &VehicleSound::top_volume)
      .operation("Horn", &VehicleSound::Horn);
}

}  // namespace sdk::vehicle
