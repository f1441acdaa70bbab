#pragma once
// The sound switch that the main menu and the gameplay scene share: the
// stored "sound" key and the engine's master volume.

namespace engine {
class Engine;
}

namespace game {

// When a screen starts, in two reads and two steps: a stored 1 is full
// volume, 0 (or no key) keeps the volume as it is, anything else is silence.
void apply_stored_sound(engine::Engine& engine);

// The switch pressed: stores "sound" = 1 and full volume (audible), or 0 and
// silence.
void switch_sound(engine::Engine& engine, bool audible);

}  // namespace game
