// The engine's frame order, sequences, delayed calls, scene changes and
// fault containment, on small fixture scenes.

#include <gtest/gtest.h>

#include <thread>

#include "engine/core/async_scene_load.h"
#include "engine/core/engine_api.h"
#include "engine/core/error_log.h"
#include "engine/core/main_thread_queue.h"
#include "tests/support/test_engine.h"

namespace {

using testing_support::fixture_scene;
using testing_support::kFrame;
using testing_support::run_frames;

// Every Probe writes here, in call order. It lies outside the components so that entries made
// while an object is being destroyed can still be read afterwards.
std::vector<std::string> g_log;

// Records its notifications and offers a few operations and sequences.
class Probe : public engine::Component {
 public:
  void on_enable() override {
    g_log.push_back(object().name() + ".enable");
    // Runs in the middle of the engine's own enabling pass, which must then cope with an object
    // that changed under it. An unset Ref tests as false, so probes without the field only log.
    if (switch_off_on_enable) switch_off_on_enable->set_active(false);
  }
  void on_start() override {
    g_log.push_back(object().name() + ".start");
    // The same trick from the start pass: the object switched on here still has to get its own
    // start in that frame.
    if (switch_on) switch_on->set_active(true);
  }
  void on_update() override {
    if (log_updates) g_log.push_back(object().name() + ".update");
  }
  void on_disable() override {
    g_log.push_back(object().name() + ".disable");
    if (switch_off_on_disable) switch_off_on_disable->set_active(false);
  }
  void on_destroy() override { g_log.push_back(object().name() + ".destroy"); }
  void on_app_pause(bool to_background) override {
    g_log.push_back(object().name() + (to_background ? ".background" : ".foreground"));
  }

  // The frame number in the entry lets a test check when a delayed call ran, as in "A.Ping@60".
  void Ping() { g_log.push_back(object().name() + ".Ping@" + std::to_string(engine().time().frame)); }
  void Jump(int n) { g_log.push_back(object().name() + ".Jump" + std::to_string(n)); }
  // Two steps around a missing reference: the first is done, the last never.
  void Broken() {
    g_log.push_back("before");
    // With target unset, the arrow leaves the method here, so the log has "before" without
    // "after".
    target->set_active(false);
    g_log.push_back("after");
  }
  // Neither request changes the scene at once, so the method still runs on a live object up to its
  // last line.
  void LoadTwice() {
    engine().load_scene("UserProfile");
    engine().load_scene("MainMenu");
    g_log.push_back("after request");
  }

  // A local whose destructor marks that the sequence's frame is gone.
  struct Local {
    ~Local() { g_log.push_back("local destroyed"); }
  };
  engine::Sequence Holding() {
    // Lives in the coroutine's frame across the wait, so it is destroyed only when the sequence
    // ends or is dropped.
    Local local;
    // Far longer than the tests run, so "held to the end" is never reached by waiting.
    co_await engine::wait_seconds(100.0);
    g_log.push_back("held to the end");
  }

  // Runs up to its first wait within start_sequence. Started in frame 0 with 0.5 seconds, it logs
  // step0@0, step1@30 and step2@31.
  engine::Sequence Steps(double seconds) {
    g_log.push_back("step0@" + std::to_string(engine().time().frame));
    co_await engine::wait_seconds(seconds);
    g_log.push_back("step1@" + std::to_string(engine().time().frame));
    co_await engine::next_frame();
    g_log.push_back("step2@" + std::to_string(engine().time().frame));
  }

  // The references are filled from the scene file through the fields in describe; those the scene
  // leaves out stay unset.
  engine::Ref<engine::Object> target;
  engine::Ref<engine::Object> switch_on;
  engine::Ref<engine::Object> switch_off_on_enable;
  engine::Ref<engine::Object> switch_off_on_disable;
  engine::RefList<engine::Object> list;
  bool log_updates = false;
  engine::OperationBinding action;

  // Has to run on an engine's registry before a scene with a Probe is loaded, since an
  // unregistered type is a load error. The quoted names are the ones scene files use.
  static void describe(engine::TypeRegistry& types) {
    types.add<Probe>("Probe")
        .field("target", &Probe::target)
        .field("switchOn", &Probe::switch_on)
        .field("switchOffOnEnable", &Probe::switch_off_on_enable)
        .field("switchOffOnDisable", &Probe::switch_off_on_disable)
        .field("list", &Probe::list)
        .field("logUpdates", &Probe::log_updates)
        .field("action", &Probe::action)
        .operation("Ping", &Probe::Ping)
        .operation("Jump", &Probe::Jump)
        .operation("Broken", &Probe::Broken)
        .operation("LoadTwice", &Probe::LoadTwice);
  }
};

// Base of the tests here: a fresh engine that knows Probe, an empty log, and short helpers for
// loading a fixture and reaching its probes.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    engine_ = testing_support::make_test_engine();
    Probe::describe(engine_->types());
  }
  // Loads at once, without waiting for a frame, so enables are logged when it returns but starts
  // are not.
  void load(const std::string& fixture) { engine_->load_scene_file_now(fixture_scene(fixture)); }
  // The path must name an existing object with a Probe; neither pointer is checked.
  Probe& probe(const std::string& path) { return *engine_->find(path)->get_component<Probe>(); }
  bool logged(const std::string& entry) const { return std::find(g_log.begin(), g_log.end(), entry) != g_log.end(); }

  std::unique_ptr<engine::Engine> engine_;
};

TEST_F(EngineTest, EnablesAtLoadAndStartsBeforeTheFirstUpdate) {
  load("probes");
  // Must be an ASSERT: the two lines below index the log, and a shorter one would be read past its
  // end.
  ASSERT_GE(g_log.size(), 2u);
  EXPECT_EQ(g_log[0], "A.enable");
  EXPECT_EQ(g_log[1], "Child.enable");
  EXPECT_FALSE(logged("Hidden.enable"));
  run_frames(*engine_, 1);
  const auto start = std::find(g_log.begin(), g_log.end(), "A.start");
  const auto update = std::find(g_log.begin(), g_log.end(), "A.update");
  ASSERT_NE(start, g_log.end());
  ASSERT_NE(update, g_log.end());
  EXPECT_LT(start, update);
}

TEST_F(EngineTest, AnObjectSwitchedOffByAnEarlierEnableIsNotEnabledAtLoad) {
  testing_support::load_scene_text(*engine_, R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "switchOffOnEnable": "B"}]},
    {"name": "B", "components": [{"type": "Probe"}], "children": [{"name": "C", "components": [{"type": "Probe"}]}]},
    {"name": "D", "components": [{"type": "Probe"}]}]})");
  // B and its child C are both missing, although the pass had yet to reach them. They have no
  // disable entry either, as they were never enabled.
  EXPECT_EQ(g_log, (std::vector<std::string>{"A.enable", "D.enable"}));
}

TEST_F(EngineTest, AnObjectSwitchedOffByAnEarlierDisableAtUnloadIsDisabledOnce) {
  testing_support::load_scene_text(*engine_, R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "switchOffOnDisable": "B"}]},
    {"name": "B", "components": [{"type": "Probe"}]}]})");
  // Drops the enable entries, so the comparison covers the unload alone.
  g_log.clear();
  testing_support::load_scene_text(*engine_, R"({"objects": []})", "empty");
  // B is switched off by A's disable and then met again by the unload, yet logs one disable. All
  // disables come before the first destroy.
  EXPECT_EQ(g_log, (std::vector<std::string>{"A.disable", "B.disable", "A.destroy", "B.destroy"}));
}

// Switches "B" off in every scene as it loads.
class SwitchesOffAtLoad : public engine::EngineModule {
 public:
  // Called before the scene's objects are enabled, so B is off by the time its turn comes.
  void scene_loaded(engine::Engine&, engine::Scene& scene) override { scene.find("B")->set_active(false); }
};

TEST_F(EngineTest, AnObjectSwitchedOffWhileTheSceneLoadsStaysAsleep) {
  // The module has to be there before the load, or its scene_loaded would miss this scene.
  engine_->add_module(std::make_unique<SwitchesOffAtLoad>());
  testing_support::load_scene_text(*engine_, R"({"objects": [
    {"name": "A", "components": [{"type": "Probe"}]}, {"name": "B", "components": [{"type": "Probe"}]}]})");
  EXPECT_EQ(g_log, (std::vector<std::string>{"A.enable"}));
}

TEST_F(EngineTest, ObjectSwitchedOnDuringAStartIsStartedInTheSameFrame) {
  load("probes");
  // Hidden is inactive in the file and is switched on by another probe's start; this one frame has
  // to bring both its enable and its start.
  run_frames(*engine_, 1);
  EXPECT_TRUE(logged("Hidden.enable"));
  EXPECT_TRUE(logged("Hidden.start"));
}

TEST_F(EngineTest, DeactivatingAParentDisablesChildrenAndReactivatingEnablesThem) {
  load("probes");
  run_frames(*engine_, 1);
  g_log.clear();
  engine_->find("A")->set_active(false);
  EXPECT_TRUE(logged("A.disable"));
  EXPECT_TRUE(logged("Child.disable"));
  // Only the parent was switched off; the child is inactive through it.
  EXPECT_FALSE(engine_->find("A/Child")->active_in_hierarchy());
  g_log.clear();
  engine_->find("A")->set_active(true);
  EXPECT_TRUE(logged("A.enable"));
  EXPECT_TRUE(logged("Child.enable"));
}

TEST_F(EngineTest, SequenceRunsItsFirstStepAtOnceAndWaitsScaledSeconds) {
  load("probes");
  run_frames(*engine_, 1);  // frame 0
  Probe& a = probe("A");
  // The first step is logged inside this call, still in frame 0.
  a.start_sequence(a.Steps(0.5));
  EXPECT_TRUE(logged("step0@0"));
  run_frames(*engine_, 30);  // frames 1..30: 0.5 s after frame 0
  EXPECT_TRUE(logged("step1@30"));
  // next_frame never resumes in the frame that reached it, so step2 comes one frame later, in 31.
  EXPECT_FALSE(logged("step2@30"));
  run_frames(*engine_, 1);
  EXPECT_TRUE(logged("step2@31"));
  EXPECT_EQ(engine_->running_sequences(), 0u);
}

TEST_F(EngineTest, TimeScaleZeroHoldsSequencesAndDelayedCalls) {
  load("probes");
  run_frames(*engine_, 1);
  Probe& a = probe("A");
  a.start_sequence(a.Steps(0.1));
  a.invoke("Ping", 0.1);
  // At normal speed both would be due after 6 frames, which is why the check below looks for
  // step1@6.
  engine_->set_time_scale(0.0);
  run_frames(*engine_, 600);
  EXPECT_FALSE(logged("step1@6"));
  EXPECT_EQ(std::count_if(g_log.begin(), g_log.end(), [](const std::string& s) { return s.rfind("A.Ping", 0) == 0; }),
            0);
  // A frame now adds half of 1/60 s, so 0.1 s takes 12 frames. After frame 0 and 600 held frames
  // that is frame 612.
  engine_->set_time_scale(0.5);  // 0.1 s of game time now takes 12 frames
  run_frames(*engine_, 12);
  EXPECT_TRUE(logged("step1@612"));
  EXPECT_TRUE(logged("A.Ping@612"));
}

TEST_F(EngineTest, SequenceEndsWhenItsObjectIsDeactivatedAndASecondStartRunsTwoCopies) {
  load("probes");
  run_frames(*engine_, 1);
  Probe& a = probe("A");
  a.start_sequence(a.Steps(0.2));
  // Starting the same sequence again doesn't replace the first; both are counted.
  a.start_sequence(a.Steps(0.2));
  EXPECT_EQ(engine_->running_sequences(), 2u);
  // Off and on again with no frame between: the sequences end for good and don't resume when the
  // object returns.
  engine_->find("A")->set_active(false);
  engine_->find("A")->set_active(true);
  run_frames(*engine_, 60);
  EXPECT_EQ(engine_->running_sequences(), 0u);
  EXPECT_EQ(std::count_if(g_log.begin(), g_log.end(), [](const std::string& s) { return s.rfind("step1", 0) == 0; }),
            0);
}

TEST_F(EngineTest, DeactivatingAnObjectDestroysItsSequencesLocals) {
  load("probes");
  run_frames(*engine_, 1);
  Probe& child = probe("A/Child");
  child.start_sequence(child.Holding());
  EXPECT_FALSE(logged("local destroyed"));
  engine_->find("A")->set_active(false);  // the parent: the child's object leaves the scene too
  // The frame gives the engine a chance to drop the sequence; the test doesn't say whether its
  // locals go before or during it.
  run_frames(*engine_, 1);
  EXPECT_TRUE(logged("local destroyed"));
  EXPECT_EQ(engine_->running_sequences(), 0u);
}

TEST_F(EngineTest, DelayedCallRunsOnceByNameAndCancelStopsIt) {
  load("probes");
  run_frames(*engine_, 1);
  Probe& a = probe("A");
  a.invoke("Ping", 1.0);
  // Both calls wait under one name. The first runs in frame 60, and the cancel then removes the
  // second, due in frame 120.
  a.invoke("Ping", 2.0);
  EXPECT_TRUE(a.is_invoking("Ping"));
  run_frames(*engine_, 60);
  EXPECT_TRUE(logged("A.Ping@60"));
  a.cancel_invoke("Ping");
  EXPECT_FALSE(a.is_invoking("Ping"));
  // Runs to frame 180, well past the time of the cancelled call.
  run_frames(*engine_, 120);
  EXPECT_EQ(std::count_if(g_log.begin(), g_log.end(), [](const std::string& s) { return s.rfind("A.Ping", 0) == 0; }),
            1);
}

TEST_F(EngineTest, MissingReferenceStopsTheOperationAtThatStepAndTheGameGoesOn) {
  load("probes");
  run_frames(*engine_, 1);
  // True means the operation was found and called, not that it got to its end.
  EXPECT_TRUE(engine_->call_operation(probe("A"), "Broken"));
  EXPECT_TRUE(logged("before"));
  EXPECT_FALSE(logged("after"));
  EXPECT_TRUE(engine_->errors().lines().empty());  // faults go to diagnostics, not the game's error log
  g_log.clear();
  run_frames(*engine_, 1);
  EXPECT_TRUE(logged("A.update"));
}

TEST_F(EngineTest, ListIndexPastTheEndIsAMissingReference) {
  load("probes");
  Probe& a = probe("A");
  ASSERT_EQ(a.list.size(), 2);
  EXPECT_EQ(a.list[1].name(), "Hidden");
  // Past the end and below zero both throw MissingReference, the same error as an unset reference,
  // so the engine can contain it the same way.
  EXPECT_THROW(a.list[2], engine::MissingReference);
  EXPECT_THROW(a.list[-1], engine::MissingReference);
}

TEST_F(EngineTest, OperationsTakeTheirArgumentFromTheBinding) {
  load("probes");
  EXPECT_TRUE(engine_->call_operation(probe("A"), "Jump", 7));
  EXPECT_TRUE(logged("A.Jump7"));
  // An unknown name gives false rather than an exception.
  EXPECT_FALSE(engine_->call_operation(probe("A"), "NoSuchOperation"));
}

TEST_F(EngineTest, SceneChangeTakesEffectAtTheEndOfTheFrameAndTheLastRequestWins) {
  engine_->start();
  ASSERT_EQ(engine_->active_scene().name(), "Splash");
  load("probes");
  engine_->call_operation(probe("A"), "LoadTwice");
  EXPECT_TRUE(logged("after request"));
  // Both requests have been made, but the old scene stays active until the frame ends. Then only
  // MainMenu, the later one, is loaded.
  EXPECT_EQ(engine_->active_scene().name(), "probes");
  run_frames(*engine_, 1);
  EXPECT_EQ(engine_->active_scene().name(), "MainMenu");
  EXPECT_TRUE(logged("A.disable"));
  EXPECT_TRUE(logged("A.destroy"));
}

TEST_F(EngineTest, ObjectKeptAcrossLoadsSurvivesASceneChange) {
  load("probes");
  engine_->find("A")->keep_across_loads();
  engine_->load_scene("MainMenu");
  run_frames(*engine_, 1);
  EXPECT_EQ(engine_->active_scene().name(), "MainMenu");
  ASSERT_NE(engine_->find("A"), nullptr);
  // Keeping an object moves it to the kept scene, where find still reaches it after the active
  // scene is replaced.
  EXPECT_EQ(&engine_->find("A")->scene(), &engine_->kept_scene());
  EXPECT_FALSE(logged("A.destroy"));
}

// The single long-lived service pattern: the first copy is kept across loads,
// a later copy removes itself when it starts.
class Single : public engine::Component {
 public:
  // Static, so it outlives any engine; on_destroy has to clear it or the next test would find a
  // pointer to a freed component.
  static inline Single* instance = nullptr;
  void on_start() override {
    if (instance != nullptr && instance != this) {
      // The object lives on until the end of the frame, so the return is needed to stop this copy
      // from registering itself.
      object().destroy();
      return;
    }
    instance = this;
    object().keep_across_loads();
  }
  void on_destroy() override {
    // A second copy is destroyed while the first is registered, and must not clear the first one's
    // pointer.
    if (instance == this) instance = nullptr;
  }
};

TEST_F(EngineTest, KeptObjectSurvivesLoadsAndASecondCopyRemovesItself) {
  engine_->types().add<Single>("Single");
  load("single");
  run_frames(*engine_, 1);
  Single* first = Single::instance;
  ASSERT_NE(first, nullptr);
  load("single");  // the same scene again brings a second copy
  // The copy starts in the first frame and is removed at its end, so by now it is gone.
  run_frames(*engine_, 2);
  EXPECT_EQ(Single::instance, first);
  int copies = 0;
  // The kept and the active scene are counted together, as a leftover copy could be in either.
  for (const auto& root : engine_->kept_scene().roots()) copies += root->get_component<Single>() != nullptr;
  for (const auto& root : engine_->active_scene().roots()) copies += root->get_component<Single>() != nullptr;
  EXPECT_EQ(copies, 1);
  // Destroying the engine destroys the kept object too, and its on_destroy clears the instance.
  engine_.reset();
  EXPECT_EQ(Single::instance, nullptr);
}

TEST_F(EngineTest, DestroyHappensAtTheEndOfTheFrame) {
  load("probes");
  run_frames(*engine_, 1);
  engine_->find("A")->destroy();
  // Until the frame ends the object can still be found, so code later in the frame doesn't lose
  // it.
  EXPECT_NE(engine_->find("A"), nullptr);
  run_frames(*engine_, 1);
  EXPECT_EQ(engine_->find("A"), nullptr);
  EXPECT_TRUE(logged("Child.destroy"));
}

// Destroyed and unloaded components leave nothing behind: no sequence
// resumes, no delayed call runs and no start is called on them (the address
// sanitizer build sees any touch of their memory).
TEST_F(EngineTest, DestroyedOrUnloadedComponentsLeaveNoSequenceDelayedCallOrStart) {
  load("probes");
  run_frames(*engine_, 1);
  // Both references are dead once the frames below have run, so nothing after that may use them.
  Probe& a = probe("A");
  Probe& child = probe("A/Child");
  a.start_sequence(a.Steps(0.1));
  child.start_sequence(child.Holding());
  child.invoke("Ping", 0.1);
  probe("Hidden").invoke("Ping", 0.1);
  engine_->find("A")->destroy();
  engine_->find("Hidden")->destroy();
  // 0.1 s is 6 frames; 30 leave ample time for a leftover sequence or call to show itself.
  run_frames(*engine_, 30);
  EXPECT_TRUE(logged("local destroyed"));
  EXPECT_FALSE(logged("step1@6"));
  EXPECT_EQ(std::count_if(g_log.begin(), g_log.end(), [](const std::string& s) { return s.find(".Ping") != s.npos; }),
            0);
  EXPECT_EQ(engine_->running_sequences(), 0u);

  // A scene unloaded before its first frame: its components were waiting to start.
  load("probes");
  probe("A").invoke("Ping", 0.0);
  // Replaces a scene that has run no frame, while its starts and a call due at once are still
  // pending.
  load("probes");
  g_log.clear();
  run_frames(*engine_, 2);
  // Exactly one: the new scene's A starts, and the unloaded one's pending start is dropped.
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "A.start"), 1);
  EXPECT_EQ(std::count(g_log.begin(), g_log.end(), "Child.start"), 1);
  EXPECT_EQ(std::count_if(g_log.begin(), g_log.end(), [](const std::string& s) { return s.find(".Ping") != s.npos; }),
            0);
}

TEST_F(EngineTest, BackgroundAndReturnReachEveryComponentAndHoldGameFrames) {
  load("probes");
  run_frames(*engine_, 1);
  Probe& a = probe("A");
  // Due after 3 frames of game time. The 30 background frames add none, so it runs only in the 3
  // frames after the return.
  a.invoke("Ping", 0.05);
  engine_->set_in_background(true);
  EXPECT_TRUE(logged("A.background"));
  run_frames(*engine_, 30);
  EXPECT_FALSE(a.object().scene().roots().empty());
  EXPECT_EQ(std::count_if(g_log.begin(), g_log.end(), [](const std::string& s) { return s.rfind("A.Ping", 0) == 0; }),
            0);
  engine_->set_in_background(false);
  EXPECT_TRUE(logged("A.foreground"));
  run_frames(*engine_, 3);
  EXPECT_EQ(std::count_if(g_log.begin(), g_log.end(), [](const std::string& s) { return s.rfind("A.Ping", 0) == 0; }),
            1);
}

TEST_F(EngineTest, AFrameThatGoesToTheBackgroundStillCountsItsGameTime) {
  load("probes");
  run_frames(*engine_, 1);
  Probe& a = probe("A");
  // The call needs three frames of game time. Frame 1 counts although it goes to the background
  // midway, frames 2 to 31 add nothing, and 32 and 33 complete it.
  a.invoke("Ping", 3 * kFrame);
  // Sent to the background from the main-thread queue, as an ad network does.
  engine_->main_thread().post([this] { engine_->set_in_background(true); });
  run_frames(*engine_, 1);  // frame 1: its game time passed, so its phases ran
  const double game_time = engine_->time().time;
  run_frames(*engine_, 30);
  // Game time must stand still exactly, not just nearly, while in the background.
  EXPECT_DOUBLE_EQ(engine_->time().time, game_time);
  engine_->set_in_background(false);
  run_frames(*engine_, 2);  // frames 32 and 33 complete the three frames of game time
  EXPECT_TRUE(logged("A.Ping@33"));
}

TEST_F(EngineTest, WorkPostedFromAnotherThreadRunsOnTheMainThreadInTheNextFrame) {
  load("probes");
  const auto main_id = std::this_thread::get_id();
  std::thread::id ran_on;
  std::thread worker([&] { engine_->main_thread().post([&] { ran_on = std::this_thread::get_id(); }); });
  // Joining first means the post is done and the check below doesn't race with the worker. A
  // default thread id shows that the work hasn't run yet.
  worker.join();
  EXPECT_EQ(ran_on, std::thread::id());
  run_frames(*engine_, 1);
  EXPECT_EQ(ran_on, main_id);
}

TEST_F(EngineTest, AsyncLoadHoldsAtNinetyPercentUntilActivationIsAllowed) {
  engine_->start();
  auto load = engine_->load_scene_async("MainMenu");
  load->set_allow_activation(false);
  run_frames(*engine_, 10);
  // Without permission to activate, more frames don't move it past 0.9, and the old scene stays
  // active.
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  EXPECT_FALSE(load->is_done());
  EXPECT_EQ(engine_->active_scene().name(), "Splash");
  load->set_allow_activation(true);
  run_frames(*engine_, 1);
  EXPECT_TRUE(load->is_done());
  EXPECT_EQ(engine_->active_scene().name(), "MainMenu");
}

// Modules are looked up by type every frame; an answer, null included,
// holds only until the next module comes.
struct Counted : engine::EngineModule {};
// Derived from Counted, to check that a look-up by the base type finds it as well.
struct CountedMore : Counted {};

TEST(EngineModules, ALookUpFindsAModuleAddedAfterAnEarlierOne) {
  auto e = testing_support::make_test_engine();
  // This null answer must not outlive the add_module below.
  EXPECT_EQ(e->module<Counted>(), nullptr);
  auto more = std::make_unique<CountedMore>();
  // The engine takes ownership, so a plain pointer is kept to compare the answers with.
  CountedMore* added = more.get();
  e->add_module(std::move(more));
  EXPECT_EQ(e->module<Counted>(), added) << "a module of a derived type is one of its base";
  EXPECT_EQ(e->module<CountedMore>(), added);
  // An exact Counted added later doesn't displace the derived module already found.
  e->add_module(std::make_unique<Counted>());
  EXPECT_EQ(e->module<Counted>(), added) << "the first added stays the one found";
}

// One broken scene: the fixture's name without ".json", and the words its error must contain.
struct BadScene {
  const char* fixture;
  const char* expected;  // part of the message
};

// EngineTest has no parameter of its own, so WithParamInterface adds one while its set-up and
// helpers are kept.
class SceneFileErrors : public EngineTest, public ::testing::WithParamInterface<BadScene> {};

TEST_P(SceneFileErrors, NameTheFileTheObjectAndTheFault) {
  try {
    load(GetParam().fixture);
    FAIL() << "expected a load error";
  } catch (const engine::SceneLoadError& e) {
    const std::string message = e.what();
    // The file name is checked for every case, even where the expected text names only the object
    // or the fault.
    EXPECT_NE(message.find(std::string(GetParam().fixture) + ".json"), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().expected), std::string::npos) << message;
  }
}

// The cases cover an unknown type, field, path and operation, text that isn't JSON, and a file
// that doesn't exist.
INSTANTIATE_TEST_SUITE_P(
    EngineTest, SceneFileErrors,
    ::testing::Values(BadScene{"bad_unknown_type", "object 'Root/Thing': unknown component type 'Nope'"},
                      BadScene{"bad_unknown_field", "component 'Probe': unknown field 'targt'"},
                      BadScene{"bad_path", "no object at path 'Root/Missing'"},
                      BadScene{"bad_operation", "has no operation 'Pong'"}, BadScene{"bad_json", "not valid JSON"},
                      BadScene{"bad_missing_file_does_not_exist", "cannot open the scene file"}));

}  // namespace
