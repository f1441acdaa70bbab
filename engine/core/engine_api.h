#pragma once
// The engine as components and modules reach it: scene requests, time,
// operations by name and the services. The frame loop that drives it, and
// the order of its phases, are in engine/core/engine.h.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_set>
#include <utility>
#include <vector>

#include "engine/core/engine_config.h"
#include "engine/core/engine_module.h"
#include "engine/core/frame_time.h"
#include "engine/core/operation_binding.h"
#include "engine/core/ref.h"

namespace engine {

class AsyncSceneLoad;
class Component;
class Device;
class Diagnostics;
class ErrorLog;
class EventLog;
class MainThreadQueue;
class Object;
class Scene;
class Sequence;
class SettingsStore;
class TypeRegistry;

class Engine {
 public:
  // Opens the settings store in config.data_dir (throws StorageError when it
  // cannot) and reads the scene list from assets/scenes/scenes.json.
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const EngineConfig& config() const { return config_; }
  TypeRegistry& types();

  // --- Scenes -------------------------------------------------------------
  // Loads the first scene of the list now (before the first frame).
  void start();
  // Requests take effect at the end of the frame; the last one wins.
  void load_scene(std::string_view name);
  void load_scene(int list_index);
  void reload_active_scene();
  std::shared_ptr<AsyncSceneLoad> load_scene_async(std::string_view name);
  Scene& active_scene();
  // False before start().
  bool has_active_scene() const;
  Scene& kept_scene();
  const std::vector<std::string>& scene_list() const;
  // Builds a scene from a JSON file without making it active (tests, tools).
  std::unique_ptr<Scene> read_scene_file(const std::filesystem::path& file, std::string name, int list_index);
  // Replaces the active scene now with one read from a file (tests).
  void load_scene_file_now(const std::filesystem::path& file);
  // Every object with this name in the active and kept scenes; paths work too.
  Object* find(std::string_view path) const;

  // --- Frames -------------------------------------------------------------
  void step_frame(double unscaled_delta);
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  void set_time_scale(double scale) { time_.scale = scale; }
  double time_scale() const { return time_.scale; }

  // App sent to the background and back: notifies every component.
  void set_in_background(bool in_background);
  bool in_background() const { return in_background_; }

  void quit() { quit_requested_ = true; }
  bool quit_requested() const { return quit_requested_; }

  // --- Services -----------------------------------------------------------
  SettingsStore& settings() { return *settings_; }
  EventLog& events() { return *events_; }
  // Messages for the person running the game (stderr and the event log).
  Diagnostics& diagnostics() { return *diagnostics_; }
  ErrorLog& errors() { return *errors_; }
  MainThreadQueue& main_thread() { return *main_thread_; }
  Device& device() { return *device_; }

  void add_module(std::unique_ptr<EngineModule> module);
  // The first module that is an M, or null. Widgets look modules up as they
  // draw, every frame: each type's answer is kept until a module is added.
  template <class M>
  M* module() const {
    const std::type_info& type = typeid(M);
    for (const auto& [asked, found] : found_modules_)
      if (*asked == type) return static_cast<M*>(found);
    M* typed = nullptr;
    for (const auto& m : modules_)
      if ((typed = dynamic_cast<M*>(m.get())) != nullptr) break;
    found_modules_.emplace_back(&type, typed);
    return typed;
  }

  // --- Operations, sequences, delayed calls --------------------------------
  // Calls an operation by name; false when the component's type has none.
  bool call_operation(Component& target, std::string_view operation, const OperationArg& arg = {});
  void call(const OperationBinding& binding);
  // Runs f; a missing scene reference stops it and is reported as a fault.
  template <class F>
  void guarded(const Component& where, std::string_view what, F&& f) {
    try {
      f();
    } catch (const MissingReference& fault) {
      report_fault(where, what, fault.what());
    }
  }
  void report_fault(const Component& where, std::string_view what, std::string_view message);
  std::size_t running_sequences() const;
  // Objects or components came, went, or were switched: the list of running
  // components is made again before it is next walked.
  void structure_changed() {
    running_dirty_ = true;
    ++structure_version_;
  }
  // Counts the changes above: lists made from the scene are made again once it moves.
  std::uint64_t structure_version() const { return structure_version_; }

 private:
  friend class Component;
  friend class Object;
  // The frame loop's own state (engine/core/engine.h).
  struct State;

  // Frame phases, in order.
  void begin_frame(double unscaled_delta);
  void drain_main_queue();
  void start_components();
  void fixed_steps();
  void update();
  void resume_sequences();
  void run_delayed_calls();
  void late_update();
  void render();
  void end_frame();

  // Object and component life.
  void object_activation_changed(Object& object, bool now_active);
  void component_enabled(Component& component);
  void component_disabled(Component& component);
  void end_sequences_of(const std::unordered_set<const Object*>& objects);
  // A component about to go: noted now, let go of by sweep_forgotten.
  void forget_component(Component& component);
  void sweep_forgotten();
  // Destroys an object's components and takes it out of the tree; freed by
  // the caller after sweep_forgotten.
  std::unique_ptr<Object> retire_object(Object& object);
  void awake_scene(Scene& scene);
  void unload_active_scene();
  void switch_scene(int list_index);
  void advance_async_load();
  int scene_index(std::string_view name) const;
  void check_scene_list() const;
  // The error log, the settings store and the scene list, in that order.
  void open_services();
  // The components of every object active in the active and kept scenes,
  // parents before children, components in order.
  const std::vector<Component*>& running_components();
  template <class Notify>
  void walk(std::vector<Component*>& listed, std::string_view what, bool Component::*skips, Notify notify);

  void begin_sequence(Component& owner, Sequence sequence);
  void add_delayed_call(Component& owner, std::string_view operation, double delay);
  void cancel_delayed_calls(const Component& owner, std::string_view operation);
  bool has_delayed_call(const Component& owner, std::string_view operation) const;

  EngineConfig config_;
  Time time_;
  std::unique_ptr<State> state_;
  bool in_background_ = false;
  bool quit_requested_ = false;
  bool running_dirty_ = true;
  std::uint64_t structure_version_ = 0;

  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<EventLog> own_events_;
  std::unique_ptr<Diagnostics> own_diagnostics_;
  Diagnostics* diagnostics_;
  EventLog* events_;
  std::unique_ptr<ErrorLog> errors_;
  std::unique_ptr<MainThreadQueue> main_thread_;
  std::unique_ptr<Device> device_;
  std::vector<std::unique_ptr<EngineModule>> modules_;
  // module<M>()'s answers by type (a null module is an answer too).
  mutable std::vector<std::pair<const std::type_info*, EngineModule*>> found_modules_;
};

}  // namespace engine
