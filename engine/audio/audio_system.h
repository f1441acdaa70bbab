#pragma once
// The sound device and its mixer. The device opens at the first sound played;
// on the desktop it closes after two seconds with nothing to play and opens
// again at the next sound. Without a sound device (none on the
// machine) clips still load and one-shots are counted, but nothing is heard.
// Headless runs use SDL's dummy driver.

#include <cstdint>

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

  // Closes the sound device when nothing has played in it for two seconds
  // up to now_ms (on SDL's clock, which late_update() passes each frame).
  static void close_when_idle(std::uint64_t now_ms);
  void late_update(Engine& engine) override;
};

}  // namespace engine
