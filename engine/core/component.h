#pragma once
// Components: the behaviour on an object. The engine calls the notifications
// below in the order of the frame table in engine/core/engine.h.

#include <string>
#include <string_view>

#include "engine/core/object_memory.h"
#include "engine/core/sequence.h"

namespace engine {

class Engine;
class Object;
namespace detail {
class SceneFileReader;
}

class Component : public AllocatedIn<SceneMemory::Components> {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // Notifications. All run on the main thread.
  virtual void on_enable() {}  // each time it becomes enabled on an active object, also at scene start
  virtual void on_start() {}   // once, before its first update, while enabled and active
  // every frame while enabled and active (the base one, doing nothing, is called once)
  virtual void on_update() { skips_update_ = true; }
  // after every update and sequence step of the frame (the base one: once)
  virtual void on_late_update() { skips_late_update_ = true; }
  virtual void on_disable() {}  // when it stops being enabled-and-active
  virtual void on_destroy() {}  // when its object is destroyed or its scene unloaded
  virtual void on_trigger_enter(Object& /*other*/) {
  }  // a body entered this object's trigger volume, or this body entered one
  virtual void on_contact(Object& /*other*/) {}         // this object's body touched another one
  virtual void on_app_pause(bool /*to_background*/) {}  // true: app sent to the background; false: back
  // True for components that move their object or change how it looks from
  // frame to frame (bodies, animations, path followers): the renderer keeps
  // no drawn copy of what such an object and its children show.
  virtual bool changes_over_time() const { return false; }

  bool enabled() const { return enabled_; }
  void set_enabled(bool enabled);
  // Enabled, and its object active in the scene.
  bool active_and_enabled() const;

  Object& object() const { return *object_; }
  Engine& engine() const;
  // The name the type table gives this component's type.
  const std::string& type_name() const { return *type_name_; }

  // Timed sequences: run to the first wait now, then resumed by the engine.
  void start_sequence(Sequence sequence);
  // Delayed calls of this component's operations by name, in scaled seconds.
  void invoke(std::string_view operation, double delay_seconds);
  void cancel_invoke(std::string_view operation);
  void cancel_all_invokes();
  bool is_invoking(std::string_view operation) const;

 private:
  friend class Engine;
  friend class Object;
  friend class detail::SceneFileReader;

  Object* object_ = nullptr;
  const std::string* type_name_ = nullptr;
  bool enabled_ = true;
  bool started_ = false;
  bool start_queued_ = false;
  bool awake_ = false;      // true once its scene has started it
  bool forgotten_ = false;  // going: the engine's next sweep lets go of it, then it is freed
  // Set by the base on_update and on_late_update: the engine stops calling them.
  bool skips_update_ = false;
  bool skips_late_update_ = false;
};

}  // namespace engine
