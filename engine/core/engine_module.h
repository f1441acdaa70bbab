#pragma once

namespace engine {

class Engine;
class Scene;

// A part of the engine that runs in the frame phases (physics, rendering,
// audio, input, advertising). Added once; lives as long as the engine.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void begin_frame(Engine&) {}
  virtual void fixed_step(Engine&, double /*scaled_step*/) {}
  virtual void late_update(Engine&) {}
  virtual void render(Engine&) {}
  virtual void scene_loaded(Engine&, Scene&) {}
  virtual void scene_unloading(Engine&, Scene&) {}
  // The app went to the background (true) or came back, before components hear it.
  virtual void app_pause(Engine&, bool /*to_background*/) {}
};

}  // namespace engine
