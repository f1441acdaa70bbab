#pragma once
// The sound device and its mixer. The device opens at the first sound played
// and stays open until the process ends. Without a sound device (none on the
// machine) clips still load and one-shots are counted, but nothing is heard.
// Headless runs use SDL's dummy driver.

#include "engine/core/engine_api.h"

namespace engine {

class AudioSystem : public EngineModule {
 public:
  // The mixer reports a missing sound device to these diagnostics.
  explicit AudioSystem(Diagnostics& diagnostics);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  // True when the sound device is open.
  static bool open();
  // One-shots sounding now, and stopping them all.
  static int playing();
  // Sounds started since the process began, one-shots and loops (tests).
  static long long started();
  static void stop_all();
};

}  // namespace engine
