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
//
// This header holds the loop's own state: engine/core/engine.cpp and the
// object tree that the loop keeps its lists of include it; components and
// modules include engine/core/engine_api.h.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/async_scene_load.h"
#include "engine/core/component.h"
#include "engine/core/engine_api.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/sequence.h"
#include "engine/core/time_tolerance.h"
#include "engine/core/type_registry.h"

namespace engine {

struct Engine::State {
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

  TypeRegistry types_;
  double fixed_accumulator_ = 0.0;
  bool in_background_at_begin_ = false;
  bool frame_started_ = false;

  std::vector<std::string> scene_list_;
  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> kept_;
  std::optional<int> requested_scene_;
  std::shared_ptr<AsyncSceneLoad> async_load_;

  std::vector<Component*> running_;
  std::vector<Component*> updating_;       // enabled ones with an update of their own
  std::vector<Component*> late_updating_;  // enabled ones with a late update of their own
  std::vector<Component*> start_queue_;
  std::vector<RunningSequence> sequences_;
  std::vector<DelayedCall> delayed_calls_;
  std::vector<Object*> destroy_queue_;
  std::size_t forgotten_ = 0;  // components marked by forget_component since the last sweep
};

}  // namespace engine
