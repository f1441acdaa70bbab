#pragma once
// The engine: scenes, the frame loop, time, sequences, delayed calls and the
// services components reach through it.
//
// One frame, in order (step_frame):
//
//   phase               what runs
//   ------------------  -------------------------------------------------------
//   1 begin_frame       time advances (unscaled by the frame's length, scaled by
//                       length x time scale); modules' begin_frame (input, script)
//   2 drain_main_queue  completions posted from other threads, in posting order
//   3 start_components  on_start of components enabled since the last frame;
//                       objects switched on during a start are started too
//   4 fixed_steps       physics in fixed steps of scaled time (modules), then the
//                       trigger and contact notifications collected in each step
//   5 update            on_update of every started, enabled component on an
//                       active object, parents before children, components in
//                       order (walk: only those with an update of their own)
//   6 sequences         timed sequences whose wait is over resume, in start order;
//                       the frame a wait begins in does not count (the engine
//                       stamps it when the step returns)
//   7 delayed_calls     delayed calls whose delay is over run, in the order due
//   8 late_update       on_late_update, the same walk as phase 5; modules'
//                       late_update (cameras, animation)
//   9 render            modules' render (world, UI, overlay)
//  10 end_frame         objects marked for destruction go; a requested scene
//                       change takes effect (the last request of the frame wins)
//
// While the app is in the background (a full-screen ad covers it) game time
// stands still and phases 3 to 8 and 10 are skipped; the main-thread queue and
// rendering go on. The switch takes effect at the next frame's start; the
// switch itself reaches modules, then every enabled component of the started
// scenes in the order of phase 5 (on_app_pause). Times within kTimeTolerance
// are the same time.
//
// A handler, operation, sequence step or delayed call that uses a missing
// scene reference stops at that step; the fault goes to the diagnostics
// (stderr and the event log) with the component, object and field, and the
// frame goes on.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/sequence.h"
#include "engine/core/time_tolerance.h"
#include "engine/core/type_registry.h"

namespace engine {

class Device;
class Diagnostics;
class ErrorLog;
class EventLog;
class MainThreadQueue;
class SettingsStore;

struct Time {
  double scale = 1.0;          // game-time multiplier; 0 stops everything scaled
  double time = 0.0;           // scaled seconds since start
  double unscaled_time = 0.0;  // real (or headless) seconds since start
  double delta = 0.0;          // scaled length of this frame
  double unscaled_delta = 0.0;
  long long frame = 0;
};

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

struct EngineConfig {
  std::filesystem::path assets_dir = "assets";
  // Folder of the settings store and crash reports.
  std::filesystem::path data_dir;
  // Seconds of each physics step, in scaled game time.
  double fixed_step = 0.02;
  // When set, the scene list must start with this scene and name every one
  // of scenes_loaded_by_name; a list that does not is a SceneLoadError.
  std::string first_scene;
  std::vector<std::string> scenes_loaded_by_name;
  // The run's diagnostics and, through them, its event log, when they must
  // outlive the engine (the executable reports the error that ended a run);
  // null: the engine makes its own.
  Diagnostics* diagnostics = nullptr;
};

class Engine {
 public:
  // Opens the settings store in config.data_dir (throws StorageError when it
  // cannot) and reads the scene list from assets/scenes/scenes.json.
  explicit Engine(EngineConfig config);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const EngineConfig& config() const { return config_; }
  TypeRegistry& types() { return types_; }

  // --- Scenes -------------------------------------------------------------
  // Loads the first scene of the list now (before the first frame).
  void start();
  // Requests take effect at the end of the frame; the last one wins.
  void load_scene(std::string_view name);
  void load_scene(int list_index);
  void reload_active_scene();
  std::shared_ptr<AsyncSceneLoad> load_scene_async(std::string_view name);
  Scene& active_scene() { return *active_; }
  // False before start().
  bool has_active_scene() const { return active_ != nullptr; }
  Scene& kept_scene() { return *kept_; }
  const std::vector<std::string>& scene_list() const { return scene_list_; }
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
  template <class M>
  M* module() const {
    for (const auto& m : modules_)
      if (auto* typed = dynamic_cast<M*>(m.get())) return typed;
    return nullptr;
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
  std::size_t running_sequences() const { return sequences_.size(); }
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

  struct RunningSequence {
    Component* owner;
    Sequence sequence;
    bool ended = false;
  };
  struct DelayedCall {
    Component* owner;
    std::string operation;
    double remaining;
    long long since_frame;
    bool cancelled = false;
    bool due = false;
  };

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
  TypeRegistry types_;
  Time time_;
  double fixed_accumulator_ = 0.0;
  bool in_background_ = false;
  bool in_background_at_begin_ = false;
  bool quit_requested_ = false;
  bool frame_started_ = false;

  std::vector<std::string> scene_list_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> kept_;
  std::optional<int> requested_scene_;
  std::shared_ptr<AsyncSceneLoad> async_load_;

  std::vector<Component*> running_;
  std::vector<Component*> updating_;       // enabled ones with an update of their own
  std::vector<Component*> late_updating_;  // enabled ones with a late update of their own
  bool running_dirty_ = true;
  std::uint64_t structure_version_ = 0;
  std::vector<Component*> start_queue_;
  std::vector<RunningSequence> sequences_;
  std::vector<DelayedCall> delayed_calls_;
  std::vector<Object*> destroy_queue_;
  std::size_t forgotten_ = 0;  // components marked by forget_component since the last sweep

  std::unique_ptr<SettingsStore> settings_;
  std::unique_ptr<EventLog> own_events_;
  std::unique_ptr<Diagnostics> own_diagnostics_;
  Diagnostics* diagnostics_;
  EventLog* events_;
  std::unique_ptr<ErrorLog> errors_;
  std::unique_ptr<MainThreadQueue> main_thread_;
  std::unique_ptr<Device> device_;
  std::vector<std::unique_ptr<EngineModule>> modules_;
};

}  // namespace engine
