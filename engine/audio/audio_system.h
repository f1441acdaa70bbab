#pragma once
// The sound device: opened when the engine is built, closed with it. Without
// a sound device (none on the machine) clips still load and one-shots are
// counted, but nothing is heard. Headless runs use SDL's dummy driver.

#include "engine/core/engine.h"

namespace engine {

class AudioSystem : public EngineModule {
 public:
  AudioSystem();
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // True when the sound device is open.
  static bool open();
};

}  // namespace engine
