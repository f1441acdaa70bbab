#pragma once
// An animation controller. Enabling it plays its clip from the start; setting
// a named flag to true plays the clip tied to that flag. Clips are keyframe
// tracks in the scene file (position, rotation, scale, camera zoom).
//
//   {"type": "Animator", "enabled": false, "clip": "open",
//    "clips": {"open": {"loop": false, "length": 2,
//                       "position": [[0, 0, 0], [2, 0, 3]],   [t, x, y] local
//                       "rotation": [[0, 0], [2, 90]],        [t, degrees]
//                       "scale":    [[0, 1, 1], [1, 1.2, 1]], [t, x, y]
//                       "zoom":     [[0, 1], [2, 0.5]]}},     [t, factor]
//    "flags": {"move": "open"}}
//
// A zoom track multiplies the zoom the object's camera had before the first
// zoom key touched it. Values between keys are interpolated linearly. A looping clip starts over
// after its length (the last key's time unless "length" is given); any other
// clip holds its last key. Time is scaled game time.

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class FieldReader;

struct AnimationKey {
  float time = 0.0f;
  float a = 0.0f;
  float b = 0.0f;
};

struct AnimationClip {
  bool loop = false;
  float length = 0.0f;
  std::vector<AnimationKey> position;
  std::vector<AnimationKey> rotation;
  std::vector<AnimationKey> scale;
  std::vector<AnimationKey> zoom;
};

class Animator : public Component {
 public:
  // set_enabled(true) (from Component) plays the default clip.
  void set_bool(std::string_view flag, bool value);
  bool get_bool(std::string_view flag) const;
  // The clip playing now, empty when none.
  const std::string& playing() const { return playing_; }
  float clip_time() const { return clip_time_; }
  // True once a clip that does not loop has reached its last key.
  bool finished() const { return finished_; }
  // The zoom factor the clips gave last, 1 before any zoom track.
  float zoom() const { return zoom_; }
  // Starts a clip from its beginning; false when there is no such clip.
  bool play(const std::string& clip);

  void on_enable() override;
  void on_update() override;
  bool changes_over_time() const override { return true; }

  static void describe(class TypeRegistry& types);

 protected:
  std::string playing_;
  float clip_time_ = 0.0f;
  std::map<std::string, bool, std::less<>> flags_;

 private:
  void apply(const AnimationClip& clip, float time);
  void check_names(const FieldReader& reader) const;

  std::string default_clip_;
  std::map<std::string, AnimationClip, std::less<>> clips_;
  std::map<std::string, std::string, std::less<>> flag_clips_;
  bool clips_read_ = false;
  // A flag clip asked for while switched off, played when switched on.
  std::string pending_;
  bool finished_ = false;
  float zoom_ = 1.0f;
  std::optional<float> camera_zoom_;  // the camera's own zoom, before any clip
};

}  // namespace engine
