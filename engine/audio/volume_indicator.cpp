/*
 * Keeps two linked objects in step with the master volume by checking it at start and on each
 * update.
 */
#include "engine/audio/volume_indicator.h"

#include "engine/audio/audio_player.h"
#include "engine/core/object.h"
#include "engine/core/type_registry.h"

namespace engine {

void VolumeIndicator::show() {
  const bool audible = master_volume() > 0.0f;
  // Acts only on a mismatch, so a steady volume never calls set_active again; an unset reference
  // is skipped.
  if (Object* on = when_on.raw(); on != nullptr && on->active_self() != audible) on->set_active(audible);
  if (Object* off = when_off.raw(); off != nullptr && off->active_self() == audible) off->set_active(!audible);
}

void VolumeIndicator::describe(TypeRegistry& types) {
  types.add<VolumeIndicator>("VolumeIndicator")
      .field("whenOn", &VolumeIndicator::when_on)
      .field("whenOff", &VolumeIndicator::when_off);
}

}  // namespace engine
