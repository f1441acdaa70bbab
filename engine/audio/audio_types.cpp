/*
 * Passes one type table to three sound components in turn, and each adds its own entry.
 */
#include "engine/audio/audio_types.h"

#include "engine/audio/audio_player.h"
#include "engine/audio/volume_indicator.h"

namespace engine {

void register_audio_types(TypeRegistry& types) {
  AudioPlayer::describe(types);
  VolumeIndicator::describe(types);
  LoopingSound::describe(types);
}

}  // namespace engine
