// Animation controllers as the level scripts use them: enabling one plays
// its clip from the start, a flag set to true plays the flag's clip.

#include "engine/animation/animator.h"

#include <gtest/gtest.h>

#include "engine/core/engine_api.h"
#include "engine/core/type_registry.h"
#include "engine/render/camera.h"
#include "tests/support/run_game.h"
#include "tests/support/test_engine.h"

namespace {

using testing_support::run_frames;

// Each test gets an engine of its own with the scene loaded and no frame run yet, so what an
// animator plays in one test can't reach the next.
std::unique_ptr<engine::Engine> make_engine() {
  auto e = testing_support::make_test_engine();
  e->load_scene_file_now(testing_support::fixture_scene("animation_path"));
  return e;
}

TEST(Animator, EnablePlaysTheDefaultClipFromItsStartAndHoldsTheLastKey) {
  auto e = make_engine();
  engine::Object& door = *e->find("Door");
  auto& animator = *door.get_component<engine::Animator>();
  // While switched off, the animator plays nothing and leaves the door where the scene put it.
  run_frames(*e, 10);
  EXPECT_EQ(animator.playing(), "");
  EXPECT_EQ(door.local().position, (engine::Vec2{5.0f, 5.0f}));

  // The first key is applied inside the call, with no frame between, so the position can be
  // compared exactly.
  animator.set_enabled(true);
  EXPECT_EQ(animator.playing(), "open");
  EXPECT_EQ(door.local().position, (engine::Vec2{0.0f, 0.0f}));
  // One second is half of the clip. The tolerances are wider than one frame's change: y moves
  // 2/60, about 0.033, and the rotation 45/60 = 0.75 degrees.
  run_frames(*e, 60);
  EXPECT_NEAR(door.local().position.y, 2.0f, 0.05f);
  EXPECT_NEAR(door.local().rotation, 45.0f, 1.0f);

  // At normal speed these 60 frames would bring y to 4; at scale 0 it has to stay at 2.
  e->set_time_scale(0.0);  // the settings panel is open
  run_frames(*e, 60);
  EXPECT_NEAR(door.local().position.y, 2.0f, 0.05f);
  e->set_time_scale(1.0);

  // Past the clip's end the last key is held exactly, so no tolerance is needed.
  run_frames(*e, 120);
  EXPECT_EQ(door.local().position, (engine::Vec2{0.0f, 4.0f}));
  EXPECT_FLOAT_EQ(door.local().rotation, 90.0f);
  EXPECT_TRUE(animator.finished());

  animator.set_enabled(false);
  animator.set_enabled(true);
  EXPECT_EQ(door.local().position, (engine::Vec2{0.0f, 0.0f}));
  EXPECT_FLOAT_EQ(animator.clip_time(), 0.0f);
}

TEST(Animator, FlagSetToTruePlaysItsClipOnceAndItLoops) {
  auto e = make_engine();
  engine::Object& door = *e->find("Door");
  auto& animator = *door.get_component<engine::Animator>();
  // The flag is remembered while the animator is off, and on enabling its clip is chosen over the
  // default one.
  animator.set_bool("move", true);  // switched off: plays when switched on
  EXPECT_TRUE(animator.get_bool("move"));
  EXPECT_EQ(animator.playing(), "");
  animator.set_enabled(true);
  EXPECT_EQ(animator.playing(), "pan");

  run_frames(*e, 15);  // 0.25 s
  EXPECT_NEAR(door.local().scale.x, 1.5f, 0.05f);
  // A restart here would put the clip a whole second in after 60 frames, back at its start, and
  // the scale would not be 1.5.
  animator.set_bool("move", true);  // already true: keeps playing
  run_frames(*e, 60);               // 1.25 s: once round and a quarter
  EXPECT_NEAR(door.local().scale.x, 1.5f, 0.05f);
  EXPECT_FALSE(animator.finished());

  // An unknown flag is ignored without an error, and one never set reads as false.
  animator.set_bool("unknown", true);
  animator.set_bool("Move", true);  // flags are case-sensitive
  EXPECT_EQ(animator.playing(), "pan");
  EXPECT_FALSE(animator.get_bool("walk"));
}

TEST(Animator, ZoomTrackScalesTheCamerasOwnZoom) {
  auto e = make_engine();
  engine::Object& lens = *e->find("Lens");
  auto& camera = *lens.get_component<engine::Camera>();
  auto& animator = *lens.get_component<engine::Animator>();
  animator.set_enabled(true);
  EXPECT_FLOAT_EQ(camera.zoom, 20.0f);
  // The track is a factor on the camera's zoom of 20: 0.75 halfway gives 15, 0.5 at the end gives
  // 10.
  run_frames(*e, 30);
  EXPECT_NEAR(camera.zoom, 15.0f, 0.4f);
  run_frames(*e, 60);
  EXPECT_FLOAT_EQ(camera.zoom, 10.0f);
  // Taking the current zoom as the base instead would start the second play at 10.
  animator.set_enabled(false);  // played again: from the camera's own zoom
  animator.set_enabled(true);
  EXPECT_FLOAT_EQ(camera.zoom, 20.0f);
}

TEST(Animator, WrongClipsAreLoadErrorsNamingTheObject) {
  // One fault per case, in order: a default clip that isn't there, a flag naming a missing clip,
  // key times going backwards, a position key with one number, an unknown track, and a zoom factor
  // of zero.
  const char* cases[] = {
      R"({"type": "Animator", "clip": "shut", "clips": {"open": {"rotation": [[0, 0]]}}})",
      R"({"type": "Animator", "clips": {"open": {"rotation": [[0, 0]]}}, "flags": {"move": "pan"}})",
      R"({"type": "Animator", "clips": {"open": {"rotation": [[1, 0], [0, 5]]}}})",
      R"({"type": "Animator", "clips": {"open": {"position": [[0, 1]]}}})",
      R"({"type": "Animator", "clips": {"open": {"spin": [[0, 1]]}}})",
      R"({"type": "Animator", "clips": {"open": {"zoom": [[0, 1], [1, 0]]}}})",
  };
  for (const char* component : cases) {
    SCOPED_TRACE(component);
    auto e = testing_support::make_test_engine();
    try {
      testing_support::load_scene_text(
          *e, R"({"objects": [{"name": "Gate", "components": [)" + std::string(component) + "]}]}");
      // ADD_FAILURE, unlike FAIL, doesn't return, so the remaining cases still run.
      ADD_FAILURE() << "no load error";
    } catch (const engine::SceneLoadError& error) {
      EXPECT_NE(std::string(error.what()).find("Gate"), std::string::npos) << error.what();
    }
  }
}

}  // namespace
