#pragma once
// An object's audio player: one-shot clips that do not cut off earlier ones;
// and looping sounds whose volume and pitch follow the game.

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

// A clip played round and round while the component is enabled on an active
// object, at a volume and a pitch (playback rate) that can change as it plays:
// an engine's hum. Scene fields: "clip", "volume" (0 to 1).
class LoopingSound : public Component {
 public:
  ~LoopingSound() override;
  AudioClip clip;

  float volume() const { return volume_; }
  float pitch() const { return pitch_; }
  // Volume 0 to 1, pitch 0.1 to 4 (1 as recorded).
  void set(float volume, float pitch);
  bool playing() const { return voice_ != 0; }

  void on_enable() override;
  void on_disable() override;
  void on_destroy() override;

  static void describe(class TypeRegistry& types);

 private:
  void start();
  void stop();
  float volume_ = 1.0f;
  float pitch_ = 1.0f;
  int voice_ = 0;
};

// Plays a one-shot not tied to a player (a button's click).
void play_sound(const AudioClip& clip);

// Master volume, 0.0 silent to 1.0 full; kept across scene loads.
float master_volume();
void set_master_volume(float volume);
// The same, written to the event log as a "volume" line.
void set_master_volume(class Engine& engine, float volume);

}  // namespace engine
