/*
 * Runs particle emitters through whole engine frames and checks their motion, timing, caps,
 * drawing and load errors. Apart from the load errors, the tests load one shared scene into an
 * engine of their own, change emitter fields where they need to, step a number of frames and read
 * the live particles or the recorded draw calls. The expected counts rest on a frame lasting 1/60
 * s and on the lives and rates in that scene, so changing either means working the frame numbers
 * out again. Fixed seeds make the runs repeatable.
 */
#include "engine/render/particle_emitter.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/object.h"
#include "engine/core/type_registry.h"
#include "engine/render/renderer.h"
#include "tests/support/test_engine.h"

namespace {

using engine::ParticleEmitter;

// A camera over the origin, a steady stream there and a burst that repeats
// at two spots, both on a layer the camera draws.
constexpr const char* kScene = R"({"objects": [
  {"name": "Camera", "components": [{"type": "Camera", "zoom": 20, "background": "#000000"}]},
  {"name": "Stream", "components": [{"type": "ParticleEmitter", "colors": ["#ffd54f", "#ff7043"], "rate": 30,
    "emitting": true, "life": [0.4, 0.9], "speed": [2, 5], "direction": 90, "spread": 60, "size": [1, 0.2],
    "drag": 1.5, "gravity": [0, -2], "seed": 11}]},
  {"name": "Bursts", "position": [3, 0], "components": [{"type": "ParticleEmitter", "colors": ["#00e5ff"],
    "count": 8, "life": [0.5, 0.5], "speed": [4, 4], "size": [0.6, 0.6], "fade": false, "burstEvery": 0.5,
    "burstOnEnable": true, "spots": [[0, 0], [-6, 0]], "seed": 3}]}
]})";

// Returns a copy, since the engine and its emitters are gone when this returns. The stream's
// particles come first, so front() is one of the stream's as long as it has any.
std::vector<ParticleEmitter::Particle> run_scene(int frames) {
  auto e = testing_support::make_test_engine();
  testing_support::load_scene_text(*e, kScene);
  testing_support::run_frames(*e, frames);
  auto all = e->find("Stream")->get_component<ParticleEmitter>()->particles();
  const auto& bursts = e->find("Bursts")->get_component<ParticleEmitter>()->particles();
  all.insert(all.end(), bursts.begin(), bursts.end());
  return all;
}

TEST(ParticleEmitter, TwoRunsOfTheSameFramesGiveTheSameParticles) {
  const auto first = run_scene(50), second = run_scene(50);
  // Keeps the loop below from passing on an empty or nearly empty list.
  ASSERT_GT(first.size(), 20u);
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    // Compared exactly, not nearly: the same seeds and the same steps must give the same floats to
    // the last bit.
    EXPECT_EQ(first[i].at.x, second[i].at.x) << i;
    EXPECT_EQ(first[i].at.y, second[i].at.y) << i;
    EXPECT_EQ(first[i].age, second[i].age) << i;
    EXPECT_EQ(first[i].color, second[i].color) << i;
  }
  // Different runs of frames, different particles: the stream moves on.
  EXPECT_NE(run_scene(51).front().at.x, first.front().at.x);
}

TEST(ParticleEmitter, ParticlesMoveFadeShrinkAndDieAtTheEndOfTheirLife) {
  auto e = testing_support::make_test_engine();
  testing_support::load_scene_text(*e, kScene);
  auto& stream = *e->find("Stream")->get_component<ParticleEmitter>();
  // Switched off before the first frame, so the stream adds nothing and the burst is all there is
  // to count. The scene gives the stream no count, so the 12 expected below is the emitter's
  // default and has nothing to do with the 12 frames.
  stream.emitting = false;
  stream.burst();
  testing_support::run_frames(*e, 12);  // 0.2 s: younger than the shortest life
  ASSERT_EQ(stream.particles().size(), 12u);
  for (const auto& p : stream.particles()) {
    EXPECT_GT(p.at.y, 0.0f) << "thrown up the cone round 90 degrees";
    // Strictly between the ends: the fade has begun but no particle is finished. The size is
    // checked the same way against the scene's range from 1 to 0.2.
    EXPECT_LT(stream.color_of(p).a, 255);
    EXPECT_GT(stream.color_of(p).a, 0);
    EXPECT_LT(stream.size_of(p), 1.0f);
    EXPECT_GT(stream.size_of(p), 0.2f);
  }
  // With the 12 frames above this makes 60, or 1 s, against a longest life of 0.9 s.
  testing_support::run_frames(*e, 48);  // 1 s: past the longest
  EXPECT_TRUE(stream.particles().empty());
}

TEST(ParticleEmitter, RepeatedBurstsTakeTheSpotsInTurnAndTheCapDropsTheOldest) {
  auto e = testing_support::make_test_engine();
  testing_support::load_scene_text(*e, kScene);
  auto& bursts = *e->find("Bursts")->get_component<ParticleEmitter>();
  testing_support::run_frames(*e, 1);
  ASSERT_EQ(bursts.particles().size(), 8u);  // the first at once
  // 31 frames are about 0.52 s, so the second burst is a frame or so old. Its spot is at 3 - 6 =
  // -3, and at speed 4 its particles have moved less than 0.2, so all are still left of zero.
  testing_support::run_frames(*e, 30);       // the next, 0.5 s on, at the second spot
  ASSERT_EQ(bursts.particles().size(), 8u);  // the first burst's life is over
  for (const auto& p : bursts.particles()) EXPECT_LT(p.at.x, 0.0f);
  // Eight new particles join eight old ones and only the newest five may stay, so even the front
  // one must come from the new burst. No frame runs in between, so it is still at exactly 100,
  // which also shows that the object's own position of 3 is not added.
  bursts.max = 5;
  bursts.burst_at({100, 100});
  ASSERT_EQ(bursts.particles().size(), 5u);
  EXPECT_EQ(bursts.particles().front().at.x, 100.0f);
}

TEST(ParticleEmitter, AFlyingBurstArrivesAtItsTargetAsItsLifeEnds) {
  auto e = testing_support::make_test_engine();
  testing_support::load_scene_text(*e, kScene);
  auto& bursts = *e->find("Bursts")->get_component<ParticleEmitter>();
  // Without this the repeat at 0.5 s would put eight more particles among the flying ones.
  bursts.burst_every = 0;
  testing_support::run_frames(*e, 31);  // the bursts of enabling are over
  bursts.fly({0, 0}, {40, 10});
  // At an even pace 40 units in 30 frames is about 1.3 a frame, so being one frame short fits the
  // tolerance of 2. One frame more and the particles could be gone.
  testing_support::run_frames(*e, 29);  // a frame before the end of the 0.5 s life
  ASSERT_EQ(bursts.particles().size(), 8u);
  for (const auto& p : bursts.particles()) {
    EXPECT_NEAR(p.at.x, 40.0f, 2.0f);
    EXPECT_NEAR(p.at.y, 10.0f, 2.0f);
  }
}

TEST(ParticleEmitter, DrawnByTheCameraInOneBatchOfTwoTrianglesEach) {
  auto e = testing_support::make_test_engine();
  testing_support::load_scene_text(*e, kScene);
  testing_support::run_frames(*e, 20);
  auto& renderer = *e->module<engine::Renderer>();
  int particle_triangles = 0, batches = 0;
  for (const auto& call : renderer.record_frame()) {
    // Other kinds of call are passed over; in this scene the triangles come from the emitters
    // alone.
    if (call.kind != engine::RecordedCall::Kind::Triangles) continue;
    particle_triangles += static_cast<int>(call.vertices.size()) / 3;
    ++batches;
  }
  // Two emitters with different colours still share a single call.
  EXPECT_EQ(batches, 1);
  const auto& stream = e->find("Stream")->get_component<ParticleEmitter>()->particles();
  const auto& bursts = e->find("Bursts")->get_component<ParticleEmitter>()->particles();
  EXPECT_EQ(particle_triangles, 2 * static_cast<int>(stream.size() + bursts.size()));
}

// A streak: a burst thrown right, trailing a tenth of a second, draws long
// across the screen and as thick as its size down it.
TEST(ParticleEmitter, AStretchedParticleIsDrawnAsAStreakBackAlongItsWay) {
  auto e = testing_support::make_test_engine();
  testing_support::load_scene_text(*e, kScene);
  auto& bursts = *e->find("Bursts")->get_component<ParticleEmitter>();
  // Before any frame, so no stream particle can widen the bounds measured below.
  e->find("Stream")->get_component<ParticleEmitter>()->set_enabled(false);
  bursts.burst_every = 0;
  // With one speed, one size and no spread, the eight particles lie on top of each other, and the
  // bounds of all are those of one streak.
  bursts.spread = 0;
  bursts.stretch = 0.1f;
  testing_support::run_frames(*e, 31);  // the bursts of enabling are over
  bursts.burst_at({0, 0});
  testing_support::run_frames(*e, 2);
  float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
  for (const auto& call : e->module<engine::Renderer>()->record_frame())
    if (call.kind == engine::RecordedCall::Kind::Triangles)
      for (const auto& v : call.vertices) {
        left = std::min(left, v.at.x), right = std::max(right, v.at.x);
        top = std::min(top, v.at.y), bottom = std::max(bottom, v.at.y);
      }
  const float ppm = 20.0f;  // the camera's zoom on a 720-pixel screen
  // 4 * 0.1 * 20 = 8 px. After two frames the particles have gone only about 2.7 px, so the length
  // comes from speed times stretch, not from the way already travelled. The thickness is 0.6 * 20
  // = 12 px.
  EXPECT_NEAR(right - left, 4.0f * 0.1f * ppm, 1.0f) << "4 m/s for a tenth of a second";
  EXPECT_NEAR(bottom - top, 0.6f * ppm, 0.5f);
}

TEST(ParticleEmitter, BadRangesAndColourListsAreLoadErrorsNamingTheField) {
  // A piece of JSON to put into the emitter, and the field the message must name: a range upside
  // down, a negative speed, an empty list, a string instead of a list, and a list with an entry
  // that is not a # colour.
  const std::pair<const char*, const char*> cases[] = {{R"("life": [1, 0.5])", "life"},
                                                       {R"("speed": [-1, 2])", "speed"},
                                                       {R"("colors": [])", "colors"},
                                                       {R"("colors": "#ffffff")", "colors"},
                                                       {R"("colors": ["#ffffff", "blue"])", "colors"}};
  for (const auto& [field, name] : cases) {
    auto e = testing_support::make_test_engine();
    const std::string text =
        std::string(R"({"objects": [{"name": "Sparks", "components": [{"type": "ParticleEmitter", )") + field + "}]}]}";
    try {
      testing_support::load_scene_text(*e, text);
      // Reached only when the load did not throw, which is itself the failure.
      ADD_FAILURE() << field << " loaded";
    } catch (const engine::SceneLoadError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(name), std::string::npos) << message;
      EXPECT_NE(message.find("Sparks"), std::string::npos) << message;
    }
  }
}

}  // namespace
