#pragma once
// An object's audio player: one-shot clips that do not cut off earlier ones.

#include <memory>
#include <string>

#include "engine/core/component.h"

namespace engine {

// A sound clip loaded from assets/sounds; empty when the scene sets none.
// Scene value: the file name ("click.wav") or null.
class AudioClip {
 public:
  AudioClip() = default;
  explicit operator bool() const { return data_ != nullptr; }
  const std::string& name() const { return name_; }

  struct Data;
  std::shared_ptr<Data> data_;
  std::string name_;
};

class AudioPlayer : public Component {
 public:
  void play_one_shot(const AudioClip& clip);
  // One-shots started by this player since its scene loaded (tests).
  int one_shots_played() const { return one_shots_; }

  static void describe(class TypeRegistry& types);

 private:
  int one_shots_ = 0;
};

// Master volume, 0.0 silent to 1.0 full; kept across scene loads.
float master_volume();
void set_master_volume(float volume);
// The same, written to the event log as a "volume" line.
void set_master_volume(class Engine& engine, float volume);

}  // namespace engine
