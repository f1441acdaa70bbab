// The HUD's hearts follow the hits the bus has taken, down to none.

#include "game/gameplay/HitHearts.h"

#include "engine/ui/picture.h"
#include "tests/game/gameplay/gameplay_scene.h"

namespace {

class HitHearts : public gameplay_testing::LevelScene {};

TEST_F(HitHearts, HeartsGreyOneByOneAndNoneStaysRedAfterTheThirdHit) {
  start(4);
  // Counts by exact colour, read afresh at each call: a heart in any other shade counts as lost.
  auto red_hearts = [&] {
    int red = 0;
    for (int i = 0; i < 3; ++i)
      red += object("Canvas/HUD/Hearts/Heart" + std::to_string(i)).get_component<engine::Picture>()->color ==
             engine::Color{229, 57, 53, 255};
    return red;
  };
  EXPECT_EQ(red_hearts(), 3);
  engine::Object& cone = object("Levels/Level5/Hazards/Hazard00_cone");
  engine::Object& kerb = object("Town/River/BankWestNorth");  // a wall, no hazard
  contact(kerb);
  EXPECT_EQ(red_hearts(), 3) << "only hazards hurt";
  // The fourth hit is one more than there are hearts: 3 - 4 gives -1, which max lifts to 0, so a
  // hit beyond the last must leave the row as it is.
  for (int hits = 1; hits <= 4; ++hits) {
    contact(cone);
    EXPECT_EQ(red_hearts(), std::max(0, 3 - hits)) << hits << " hits";
  }
  EXPECT_TRUE(manager().outcome_decided());
}

}  // namespace
