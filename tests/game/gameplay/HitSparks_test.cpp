// A hit throws sparks where the bus touched the hazard; other contacts throw none.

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
  frames(6);
  ASSERT_FALSE(sparks.empty());
  float farthest = 0;
  for (const auto& p : sparks) farthest = std::max(farthest, (p.at - cone.position()).length());
  EXPECT_GT(farthest, 2.0f) << "thrown out from the hit";
  frames(60);
  EXPECT_TRUE(sparks.empty()) << "gone within a second";
}

}  // namespace
