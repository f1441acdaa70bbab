#include "engine/core/engine.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <unordered_set>

#include "engine/core/diagnostics.h"
#include "engine/core/error_log.h"
#include "engine/core/event_log.h"
#include "engine/core/main_thread_queue.h"
#include "engine/core/object_memory.h"
#include "engine/core/scene_file.h"
#include "engine/platform/device.h"
#include "engine/storage/settings_store.h"

namespace engine {

namespace {

// How far ahead of the component being notified a walk fetches the next ones.
constexpr std::size_t kPrefetchAhead = 32;

std::vector<std::string> read_scene_list(const std::filesystem::path& assets_dir) {
  const auto file = assets_dir / "scenes" / "scenes.json";
  const JsonDocument doc =
      read_scene_json(file, "cannot open the scene list; it names the scenes in order, splash first");
  const auto scenes = doc.root().find("scenes");
  if (!scenes || !scenes->is_array() || scenes->empty())
    throw SceneLoadError(file.string() + ": expects {\"scenes\": [\"Splash\", ...]} with at least one scene");
  std::vector<std::string> names;
  for (const JsonValue n : *scenes) {
    if (!n.is_string()) throw SceneLoadError(file.string() + ": every entry of \"scenes\" is a scene name");
    names.emplace_back(n.text());
  }
  return names;
}

template <class F>
void visit_subtree(Object& o, F&& f) {
  f(o);
  for (std::size_t i = 0; i < o.children().size(); ++i) visit_subtree(*o.children()[i], f);
}

}  // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      state_(std::make_unique<State>()),
      own_events_(config_.diagnostics ? nullptr : std::make_unique<EventLog>()),
      own_diagnostics_(config_.diagnostics ? nullptr : std::make_unique<Diagnostics>(*own_events_)),
      diagnostics_(config_.diagnostics ? config_.diagnostics : own_diagnostics_.get()),
      events_(&diagnostics_->events()),
      errors_(std::make_unique<ErrorLog>()),
      main_thread_(std::make_unique<MainThreadQueue>()),
      device_(std::make_unique<Device>()) {
  events_->set_clock([this] { return std::pair{time_.unscaled_time, time_.frame}; });
  try {
    open_services();
  } catch (...) {
    // The event log may outlive this engine: it must not ask it the time.
    events_->set_clock({});
    throw;
  }
}

void Engine::open_services() {
  errors_->add_listener([this](const std::string& line) {
    events_->write("error", {{"line", line}});
    diagnostics_->echo_error(line);
  });
  if (config_.data_dir.empty())
    settings_ = SettingsStore::in_memory();
  else
    settings_ =
        SettingsStore::open(config_.data_dir, [this](const std::string& notice) { diagnostics_->report(notice); });
  settings_->set_write_listener([this](std::string_view key, std::string_view value, bool is_int) {
    if (is_int)
      events_->write("setting",
                     {{"key", std::string(key)}, {"value", static_cast<std::int64_t>(std::stoll(std::string(value)))}});
    else
      events_->write("setting", {{"key", std::string(key)}, {"value", std::string(value)}});
  });
  state_->scene_list_ = read_scene_list(config_.assets_dir);
  check_scene_list();
  state_->kept_ = std::make_unique<Scene>(*this, "(kept across loads)", -1);
  state_->kept_->awake_ = true;
}

Engine::~Engine() {
  if (state_->active_) unload_active_scene();
  // Objects kept across loads go last, with their notifications.
  if (state_->kept_) {
    std::vector<Component*> all;
    state_->kept_->for_each_object([&](Object& o) {
      for (const auto& c : o.components()) all.push_back(c.get());
    });
    for (Component* c : all) {
      if (c->awake_) guarded(*c, "on_destroy", [c] { c->on_destroy(); });
      forget_component(*c);
    }
    sweep_forgotten();
    state_->kept_.reset();
    release_unused_scene_memory();
  }
  state_->sequences_.clear();
  // Lines written after the engine is gone keep the time it stopped at.
  events_->set_clock([t = time_.unscaled_time, f = time_.frame] { return std::pair{t, f}; });
}

// --- Scenes ---------------------------------------------------------------

void Engine::start() { switch_scene(0); }

TypeRegistry& Engine::types() { return state_->types_; }
Scene& Engine::active_scene() { return *state_->active_; }
bool Engine::has_active_scene() const { return state_->active_ != nullptr; }
Scene& Engine::kept_scene() { return *state_->kept_; }
const std::vector<std::string>& Engine::scene_list() const { return state_->scene_list_; }
std::size_t Engine::running_sequences() const { return state_->sequences_.size(); }

void Engine::check_scene_list() const {
  const std::string file = (config_.assets_dir / "scenes" / "scenes.json").string();
  if (!config_.first_scene.empty() && state_->scene_list_.front() != config_.first_scene)
    throw SceneLoadError(file + ": the scene list starts with '" + state_->scene_list_.front() +
                         "'; put the splash scene '" + config_.first_scene + "' first");
  for (const auto& name : config_.scenes_loaded_by_name)
    if (scene_index(name) < 0)
      throw SceneLoadError(file + ": the game loads the scene '" + name +
                           "' by name, but the scene list lacks it; add \"" + name + "\"");
}

int Engine::scene_index(std::string_view name) const {
  for (std::size_t i = 0; i < state_->scene_list_.size(); ++i)
    if (state_->scene_list_[i] == name) return static_cast<int>(i);
  return -1;
}

void Engine::load_scene(std::string_view name) {
  const int index = scene_index(name);
  if (index < 0) {
    diagnostics_->report("scene '" + std::string(name) +
                         "' is not in the scene list (assets/scenes/scenes.json); load ignored");
    return;
  }
  state_->requested_scene_ = index;
}

void Engine::load_scene(int list_index) {
  if (list_index < 0 || static_cast<std::size_t>(list_index) >= state_->scene_list_.size()) {
    diagnostics_->report("scene list position " + std::to_string(list_index) + " does not exist; load ignored");
    return;
  }
  state_->requested_scene_ = list_index;
}

void Engine::reload_active_scene() { load_scene(state_->active_->list_index()); }

std::shared_ptr<AsyncSceneLoad> Engine::load_scene_async(std::string_view name) {
  auto load = std::make_shared<AsyncSceneLoad>();
  load->scene_name_ = std::string(name);
  load->allow_activation_ = true;
  if (scene_index(name) < 0) {
    diagnostics_->report("scene '" + std::string(name) +
                         "' is not in the scene list (assets/scenes/scenes.json); load ignored");
    return load;
  }
  state_->async_load_ = load;
  return load;
}

Object* Engine::find(std::string_view path) const {
  if (state_->active_)
    if (Object* o = state_->active_->find(path)) return o;
  return state_->kept_->find(path);
}

void Engine::load_scene_file_now(const std::filesystem::path& file) {
  auto scene = read_scene_file(file, file.stem().string(), state_->active_ ? state_->active_->list_index() : 0);
  if (state_->active_) unload_active_scene();
  state_->active_ = std::move(scene);
  structure_changed();
  awake_scene(*state_->active_);
}

void Engine::switch_scene(int list_index) {
  const std::string& name = state_->scene_list_[static_cast<std::size_t>(list_index)];
  auto scene = read_scene_file(config_.assets_dir / "scenes" / (name + ".json"), name, list_index);
  if (state_->active_) unload_active_scene();
  state_->active_ = std::move(scene);
  structure_changed();
  awake_scene(*state_->active_);
  events_->write("scene", {{"name", name}});
}

// Switches on every active object of a freshly read scene: on_enable now,
// on_start in the next start phase.
void Engine::awake_scene(Scene& scene) {
  scene.awake_ = true;
  const std::uint64_t before_modules = structure_version_;
  for (auto& m : modules_) m->scene_loaded(*this, scene);
  // The components of active objects in the order of a walk over the tree:
  // as the scene file's reader listed them, unless the modules moved something
  // (a walk over a large scene reads every object back from main memory).
  std::vector<Component*> waking;
  if (scene.waking_ && structure_version_ == before_modules) {
    waking = std::move(*scene.waking_);
  } else {
    scene.for_each_object([&](Object& o) {
      if (!o.active_in_hierarchy()) return;
      for (const auto& c : o.components()) waking.push_back(c.get());
    });
  }
  scene.waking_.reset();
  const std::uint64_t collected = structure_version_;
  for (Component* c : waking) {
    c->awake_ = true;
    // Each was on an active object; its object is asked again once an
    // on_enable has moved something.
    if (c->enabled_ && (structure_version_ == collected || c->object().active_in_hierarchy())) component_enabled(*c);
  }
}

void Engine::unload_active_scene() {
  Scene& scene = *state_->active_;
  for (auto& m : modules_) m->scene_unloading(*this, scene);
  // Roots kept across loads move to the kept scene first.
  auto& roots = scene.roots_;
  for (auto it = roots.begin(); it != roots.end();) {
    if ((*it)->kept_) {
      Object& moved = **it;
      visit_subtree(moved, [this](Object& o) { o.scene_ = state_->kept_.get(); });
      state_->kept_->roots_.push_back(std::move(*it));
      it = roots.erase(it);
    } else {
      ++it;
    }
  }
  std::vector<Component*> all;
  std::vector<bool> on_active_object;
  scene.for_each_object([&](Object& o) {
    for (const auto& c : o.components()) {
      all.push_back(c.get());
      on_active_object.push_back(o.active_in_hierarchy());
    }
  });
  // An object's switch is asked again only once an on_disable has moved
  // something (a large scene's objects are a read from main memory each).
  const std::uint64_t collected = structure_version_;
  for (std::size_t i = 0; i < all.size(); ++i) {
    Component* c = all[i];
    const bool active = structure_version_ == collected ? on_active_object[i] : c->object().active_in_hierarchy();
    if (c->awake_ && c->enabled_ && active) guarded(*c, "on_disable", [c] { c->on_disable(); });
  }
  for (Component* c : all) {
    if (c->awake_) guarded(*c, "on_destroy", [c] { c->on_destroy(); });
    forget_component(*c);
  }
  sweep_forgotten();
  state_->destroy_queue_.erase(std::remove_if(state_->destroy_queue_.begin(), state_->destroy_queue_.end(),
                                              [&](Object* o) { return &o->scene() == &scene; }),
                               state_->destroy_queue_.end());
  state_->active_.reset();
  release_unused_scene_memory();
}

// --- Objects and components -------------------------------------------------

void Engine::object_activation_changed(Object& object, bool now_active) {
  if (!object.scene().awake_) return;
  // Only the objects whose own switch is on change state with their parent.
  std::vector<Object*> changed;
  auto collect = [&](auto& self, Object& o) -> void {
    if (&o != &object && !o.active_self_) return;
    changed.push_back(&o);
    for (const auto& child : o.children()) self(self, *child);
  };
  collect(collect, object);
  for (Object* o : changed) {
    for (const auto& c : o->components()) {
      Component* component = c.get();
      if (now_active) {
        component->awake_ = true;
        if (component->enabled_) component_enabled(*component);
      } else if (component->awake_ && component->enabled_) {
        component_disabled(*component);
      }
    }
  }
  if (!now_active) end_sequences_of({changed.begin(), changed.end()});
}

void Engine::component_enabled(Component& component) {
  component.awake_ = true;
  guarded(component, "on_enable", [&component] { component.on_enable(); });
  if (!component.started_ && !component.start_queued_) {
    component.start_queued_ = true;
    state_->start_queue_.push_back(&component);
  }
}

void Engine::component_disabled(Component& component) {
  guarded(component, "on_disable", [&component] { component.on_disable(); });
}

void Engine::end_sequences_of(const std::unordered_set<const Object*>& objects) {
  for (auto& s : state_->sequences_)
    if (objects.contains(&s.owner->object())) s.ended = true;
}

// Constant time: the start queue, sequences and delayed calls let go of the
// forgotten components together in sweep_forgotten, before they are freed.
void Engine::forget_component(Component& component) {
  if (component.forgotten_) return;
  component.forgotten_ = true;
  ++state_->forgotten_;
}

void Engine::sweep_forgotten() {
  if (state_->forgotten_ == 0) return;
  std::erase_if(state_->start_queue_, [](const Component* c) { return c->forgotten_; });
  std::erase_if(state_->sequences_, [](const State::RunningSequence& s) { return s.owner->forgotten_; });
  std::erase_if(state_->delayed_calls_, [](const State::DelayedCall& d) { return d.owner->forgotten_; });
  state_->forgotten_ = 0;
}

std::unique_ptr<Object> Engine::retire_object(Object& object) {
  if (object.active_in_hierarchy()) {
    object.set_active(false);
  }
  std::vector<Component*> all;
  visit_subtree(object, [&](Object& o) {
    for (const auto& c : o.components()) all.push_back(c.get());
  });
  for (Component* c : all) {
    if (c->awake_) guarded(*c, "on_destroy", [c] { c->on_destroy(); });
    forget_component(*c);
  }
  auto& siblings = object.parent_ ? object.parent_->children_ : object.scene().roots_;
  const auto at = std::find_if(siblings.begin(), siblings.end(),
                               [&](const std::unique_ptr<Object>& o) { return o.get() == &object; });
  std::unique_ptr<Object> retired = std::move(*at);
  siblings.erase(at);
  structure_changed();
  return retired;
}

// --- Sequences and delayed calls --------------------------------------------

void Engine::begin_sequence(Component& owner, Sequence sequence) {
  if (!sequence.valid()) return;
  if (!owner.object().active_in_hierarchy()) {
    diagnostics_->report("a sequence of " + owner.type_name() + " on '" + owner.object().path() +
                         "' was not started: its object is inactive");
    return;
  }
  // The first step runs now, up to its first wait.
  guarded(owner, "sequence", [&sequence] { sequence.resume(); });
  // Done already, or its first step switched its own object off.
  if (sequence.done() || !owner.object().active_in_hierarchy()) return;
  sequence.promise().wait.since_frame = time_.frame;
  state_->sequences_.push_back({&owner, std::move(sequence)});
}

void Engine::add_delayed_call(Component& owner, std::string_view operation, double delay) {
  state_->delayed_calls_.push_back({&owner, std::string(operation), delay, time_.frame});
}

void Engine::cancel_delayed_calls(const Component& owner, std::string_view operation) {
  for (auto& d : state_->delayed_calls_)
    if (d.owner == &owner && (operation.empty() || d.operation == operation)) d.cancelled = true;
}

bool Engine::has_delayed_call(const Component& owner, std::string_view operation) const {
  return std::any_of(state_->delayed_calls_.begin(), state_->delayed_calls_.end(), [&](const State::DelayedCall& d) {
    return !d.cancelled && d.owner == &owner && (operation.empty() || d.operation == operation);
  });
}

bool Engine::call_operation(Component& target, std::string_view operation, const OperationArg& arg) {
  const TypeInfo* type = state_->types_.of(target);
  const OperationInfo* op = type ? type->find_operation(operation) : nullptr;
  if (op == nullptr) return false;
  guarded(target, operation, [&] { op->call(target, arg); });
  return true;
}

void Engine::call(const OperationBinding& binding) {
  if (!binding) return;
  if (!call_operation(*binding.target, binding.operation, binding.arg))
    diagnostics_->report("'" + binding.target->object().path() + "' has no operation '" + binding.operation + "'");
}

void Engine::report_fault(const Component& where, std::string_view what, std::string_view message) {
  const std::string scene = where.object_ ? where.object().scene().name() : "?";
  const std::string path = where.object_ ? where.object().path() : "?";
  diagnostics_->report("fault in scene '" + scene + "', object '" + path + "', " + where.type_name() + "." +
                       std::string(what) + ": " + std::string(message) + "; the handler stopped at that step");
}

// --- Frames ---------------------------------------------------------------

void Engine::step_frame(double unscaled_delta) {
  begin_frame(unscaled_delta);
  // A frame whose game time advanced runs all its phases, even when the app
  // goes to the background during it; the next frame is the one held.
  const bool running = !state_->in_background_at_begin_;
  drain_main_queue();
  if (running) {
    start_components();
    fixed_steps();
    update();
    resume_sequences();
    run_delayed_calls();
    late_update();
  }
  render();
  if (running) end_frame();
}

void Engine::begin_frame(double unscaled_delta) {
  // The first frame is at time 0; every later one adds its length.
  state_->in_background_at_begin_ = in_background_;
  if (state_->frame_started_) {
    ++time_.frame;
    time_.unscaled_delta = unscaled_delta;
    time_.unscaled_time += unscaled_delta;
    time_.delta = in_background_ ? 0.0 : unscaled_delta * time_.scale;
    time_.time += time_.delta;
  } else {
    state_->frame_started_ = true;
    time_.unscaled_delta = time_.delta = 0.0;
  }
  for (auto& m : modules_) m->begin_frame(*this);
}

void Engine::drain_main_queue() {
  main_thread_->drain();
  // The menu that opened the link may be gone by now; the player still hears.
  for (const Device::FailedOpen& failed : device_->take_failed_opens())
    diagnostics_->report("the link '" + echoed(failed.address) +
                         "' did not open: the program that opens web pages (xdg-open) ended with exit status " +
                         std::to_string(failed.exit_status) + "; check that a web browser is installed");
}

void Engine::start_components() {
  while (!state_->start_queue_.empty()) {
    std::vector<Component*> batch;
    batch.swap(state_->start_queue_);
    for (Component* c : batch) {
      c->start_queued_ = false;
      if (c->started_ || !c->active_and_enabled()) continue;
      c->started_ = true;
      guarded(*c, "on_start", [c] { c->on_start(); });
    }
  }
}

void Engine::fixed_steps() {
  state_->fixed_accumulator_ += time_.delta;
  while (state_->fixed_accumulator_ + kTimeTolerance >= config_.fixed_step) {
    state_->fixed_accumulator_ -= config_.fixed_step;
    for (auto& m : modules_) m->fixed_step(*this, config_.fixed_step);
  }
}

const std::vector<Component*>& Engine::running_components() {
  if (!running_dirty_) return state_->running_;
  running_dirty_ = false;
  state_->running_.clear();
  state_->updating_.clear();
  state_->late_updating_.clear();
  auto collect = [&](Object& o) {
    if (!o.active_in_hierarchy()) return;
    for (const auto& c : o.components()) {
      state_->running_.push_back(c.get());
      if (!c->enabled_) continue;
      if (!c->skips_update_) state_->updating_.push_back(c.get());
      if (!c->skips_late_update_) state_->late_updating_.push_back(c.get());
    }
  };
  if (state_->active_) state_->active_->for_each_object(collect);
  state_->kept_->for_each_object(collect);
  return state_->running_;
}

// The lists hold only enabled components of active objects, so each is
// checked again only once something has switched during the walk. A walk
// holds its list to itself: a handler may switch objects, or send the app to
// the background, which makes the lists again. A component found to have no
// update of its own leaves the list when it is next made.
template <class Notify>
void Engine::walk(std::vector<Component*>& listed, std::string_view what, bool Component::*skips, Notify notify) {
  std::vector<Component*> components = std::move(listed);
  listed.clear();
  const std::uint64_t version = structure_version_;
  for (std::size_t i = 0; i < components.size(); ++i) {
    // Components lie all over memory: the next ones are fetched while this one runs.
    if (i + kPrefetchAhead < components.size()) __builtin_prefetch(components[i + kPrefetchAhead]);
    Component* c = components[i];
    if (!c->started_ || (structure_version_ != version && !c->active_and_enabled())) continue;
    guarded(*c, what, [&] { notify(*c); });
    if (c->*skips) running_dirty_ = true;
  }
  if (structure_version_ == version) listed = std::move(components);
}

void Engine::update() {
  running_components();
  walk(state_->updating_, "on_update", &Component::skips_update_, [](Component& c) { c.on_update(); });
}

void Engine::resume_sequences() {
  // Index-based: steps may start new sequences, which are appended.
  for (std::size_t i = 0; i < state_->sequences_.size(); ++i) {
    if (state_->sequences_[i].ended) continue;
    SequenceWait& wait = state_->sequences_[i].sequence.promise().wait;
    if (time_.frame <= wait.since_frame) continue;
    if (wait.kind == SequenceWait::Kind::Seconds) {
      wait.remaining -= time_.delta;
      if (wait.remaining > kTimeTolerance) continue;
    }
    Component& owner = *state_->sequences_[i].owner;
    guarded(owner, "sequence", [this, i] { state_->sequences_[i].sequence.resume(); });
    if (state_->sequences_[i].sequence.done())
      state_->sequences_[i].ended = true;
    else
      state_->sequences_[i].sequence.promise().wait.since_frame = time_.frame;
  }
  std::erase_if(state_->sequences_, [](const State::RunningSequence& s) { return s.ended; });
}

void Engine::run_delayed_calls() {
  // Calls added while these run wait for the next frame; one cancelled by an
  // earlier call of this frame does not run.
  const std::size_t count = state_->delayed_calls_.size();
  for (std::size_t i = 0; i < count; ++i) {
    State::DelayedCall& d = state_->delayed_calls_[i];
    if (d.cancelled) continue;
    if (time_.frame > d.since_frame) d.remaining -= time_.delta;
    d.due = d.remaining <= kTimeTolerance;
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (!state_->delayed_calls_[i].due || state_->delayed_calls_[i].cancelled) continue;
    state_->delayed_calls_[i].cancelled = true;
    Component* owner = state_->delayed_calls_[i].owner;
    const std::string operation = state_->delayed_calls_[i].operation;
    if (!call_operation(*owner, operation))
      diagnostics_->report("delayed call: " + owner->type_name() + " on '" + owner->object().path() +
                           "' has no operation '" + operation + "'");
  }
  std::erase_if(state_->delayed_calls_, [](const State::DelayedCall& d) { return d.cancelled; });
}

void Engine::late_update() {
  running_components();
  walk(state_->late_updating_, "on_late_update", &Component::skips_late_update_,
       [](Component& c) { c.on_late_update(); });
  for (auto& m : modules_) m->late_update(*this);
}

void Engine::render() {
  for (auto& m : modules_) m->render(*this);
}

void Engine::end_frame() {
  // Destroy the topmost of the marked objects; their subtrees go with them.
  std::vector<Object*> tops;
  for (Object* o : state_->destroy_queue_) {
    bool under_marked = false;
    for (Object* p = o->parent(); p != nullptr; p = p->parent())
      if (p->destroy_pending_) under_marked = true;
    if (!under_marked) tops.push_back(o);
  }
  state_->destroy_queue_.clear();
  std::vector<std::unique_ptr<Object>> retired;
  for (Object* o : tops) retired.push_back(retire_object(*o));
  sweep_forgotten();
  retired.clear();

  advance_async_load();
  if (state_->requested_scene_) {
    const int index = *std::exchange(state_->requested_scene_, std::nullopt);
    state_->async_load_.reset();
    switch_scene(index);
  }
}

// A background load: the file is read over a few frames, then it waits at 0.9
// until activation is allowed, and replaces the scene at the end of a frame.
void Engine::advance_async_load() {
  if (!state_->async_load_) return;
  AsyncSceneLoad& load = *state_->async_load_;
  if (load.progress_ < 0.9f) {
    ++load.frames_loading_;
    load.progress_ = std::min(0.9f, 0.3f * static_cast<float>(load.frames_loading_));
    return;
  }
  if (!load.allow_activation_) return;
  const int index = scene_index(load.scene_name_);
  auto finished = std::exchange(state_->async_load_, nullptr);
  state_->requested_scene_.reset();
  switch_scene(index);
  finished->progress_ = 1.0f;
  finished->done_ = true;
}

void Engine::set_in_background(bool in_background) {
  if (in_background_ == in_background) return;
  in_background_ = in_background;
  events_->write("app", {{"background", in_background}});
  for (const auto& m : modules_) m->app_pause(*this, in_background);
  // Every enabled component of a started scene hears it, started or not.
  const std::vector<Component*> running = running_components();
  for (Component* c : running)
    if (c->awake_ && c->enabled_) guarded(*c, "on_app_pause", [c, in_background] { c->on_app_pause(in_background); });
}

void Engine::add_module(std::unique_ptr<EngineModule> module) {
  modules_.push_back(std::move(module));
  found_modules_.clear();
}

}  // namespace engine
