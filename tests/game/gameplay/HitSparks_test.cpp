// A hit throws sparks where the bus touched the hazard, out to the hazard's
// side of the bus; other contacts throw none.

#include "game/gameplay/HitSparks.h"

#include "engine/render/particle_emitter.h"
#include "tests/game/gameplay/gameplay_scene.h"

namespace {

class HitSparks : public gameplay_testing::LevelScene {};

TEST_F(HitSparks, AHitOnAHazardThrowsSparksBesideItAndAKerbThrowsNone) {
  start(4);
  const auto& sparks = object("Effects/Sparks").get_component<engine::ParticleEmitter>()->particles();
  contact(object("Town/River/BankWestNorth"));  // a wall, no hazard
  EXPECT_TRUE(sparks.empty()) << "only hazards spark";
  engine::Object& cone = object("Levels/Level5/Hazards/Hazard00_cone");
  contact(cone);
  ASSERT_FALSE(sparks.empty());
  for (const auto& p : sparks) EXPECT_LT((p.at - cone.position()).length(), 1.01f);
  const engine::Vec2 hit = sparks.front().at;
  frames(6);
  ASSERT_FALSE(sparks.empty());
  float farthest = 0;
  for (const auto& p : sparks) farthest = std::max(farthest, (p.at - hit).length());
  EXPECT_GT(farthest, 2.0f) << "thrown out from the hit";
  frames(60);
  EXPECT_TRUE(sparks.empty()) << "gone within a second";
}

// Thrown ahead, a driving bus drove on through its own sparks.
TEST_F(HitSparks, TheyFlyOutToTheSideOfTheBusThatHitOrAheadWhenHitHeadOn) {
  start(4);
  auto& emitter = *object("Effects/Sparks").get_component<engine::ParticleEmitter>();
  engine::Object& cone = object("Levels/Level5/Hazards/Hazard00_cone");
  bus().set_rotation(30.0f);
  struct Case {
    const char* where;
    engine::Vec2 cone;  // from the bus, in its own frame: x ahead, y to its left
    engine::Vec2 way;   // where the sparks should fly, in the same frame
  };
  for (const Case& c :
       {Case{"at its front right corner", {5.5f, -1.8f}, {0, -1}},
        Case{"beside its rear left wheel", {-4.0f, 1.8f}, {0, 1}}, Case{"head on", {6.5f, 0.2f}, {1, 0}}}) {
    SCOPED_TRACE(c.where);
    cone.set_position(bus().position() + engine::rotated(c.cone, bus().rotation()));
    contact(cone);
    const auto& sparks = emitter.particles();
    ASSERT_GE(sparks.size(), static_cast<std::size_t>(emitter.count));
    engine::Vec2 sum;
    for (auto p = sparks.end() - emitter.count; p != sparks.end(); ++p) sum = sum + p->velocity;
    const engine::Vec2 mean = engine::rotated(sum * (1.0f / emitter.count), -bus().rotation());
    EXPECT_GT(engine::dot(mean, c.way), 0.8f * mean.length()) << "mean velocity " << mean.x << ", " << mean.y;
  }
}

}  // namespace
