#pragma once
// An animation controller. Enabling it plays its clip from the start; setting
// a named flag to true plays the clip tied to that flag. Clips are keyframe
// tracks in the scene file (position, rotation, scale, camera zoom).

#include <map>
#include <string>
#include <string_view>

#include "engine/core/component.h"

namespace engine {

class Animator : public Component {
 public:
  // set_enabled(true) (from Component) plays the default clip.
  void set_bool(std::string_view flag, bool value);
  bool get_bool(std::string_view flag) const;
  // The clip playing now, empty when none.
  const std::string& playing() const { return playing_; }
  float clip_time() const { return clip_time_; }

  static void describe(class TypeRegistry& types);

 protected:
  std::string playing_;
  float clip_time_ = 0.0f;
  std::map<std::string, bool, std::less<>> flags_;
};

}  // namespace engine
