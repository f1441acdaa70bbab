#pragma once

#include <string>

namespace engine {

// A scene being loaded in the background for a loading screen.
class AsyncSceneLoad {
 public:
  // 0.0 to 1.0; stops at 0.9 once loaded while activation is held.
  float progress() const { return progress_; }
  bool is_done() const { return done_; }
  bool allow_activation() const { return allow_activation_; }
  void set_allow_activation(bool allow) { allow_activation_ = allow; }
  const std::string& scene_name() const { return scene_name_; }

 private:
  friend class Engine;
  std::string scene_name_;
  float progress_ = 0.0f;
  bool done_ = false;
  bool allow_activation_ = true;
  int frames_loading_ = 0;
};

}  // namespace engine
