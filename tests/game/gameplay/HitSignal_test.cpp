// Every hit on a hazard is signalled at once: its sound, the heart lost
// flashing, a short jolt of the driving view.

#include "game/gameplay/HitSignal.h"

#include "engine/audio/audio_system.h"
#include "engine/ui/picture.h"
#include "sdk/vehicle/driving_camera.h"
#include "tests/game/gameplay/gameplay_scene.h"

namespace {

class HitSignal : public gameplay_testing::LevelScene {
 protected:
  engine::Color heart(int i) {
    return object("Canvas/HUD/Hearts/Heart" + std::to_string(i)).get_component<engine::Picture>()->color;
  }
  sdk::vehicle::DrivingCamera& view() { return *object("DrivingCamera").get_component<sdk::vehicle::DrivingCamera>(); }
};

TEST_F(HitSignal, AHitSoundsFlashesTheHeartLostAndJoltsTheViewBriefly) {
  start(4);  // the fifth level drives from its first frame
  auto& signal = *bus().get_component<game::HitSignal>();
  engine::Object& cone = object("Levels/Level5/Hazards/Hazard00_cone");
  const engine::Color red{229, 57, 53, 255}, grey{95, 95, 95, 255};

  const long long sounds = engine::AudioSystem::started();
  contact(cone);
  EXPECT_EQ(engine::AudioSystem::started(), sounds + 1) << "the hit sound";
  frames(1);
  EXPECT_EQ(signal.flashing(), 2) << "the rightmost heart is the one lost";
  EXPECT_EQ(heart(2), signal.flash);
  EXPECT_GT(view().shake_offset().length(), 0.05f);
  EXPECT_EQ(heart(0), red);

  // The view settles within 0.3 s; the heart blinks, then stays grey.
  frames(18);
  EXPECT_EQ(view().shake_offset().length(), 0.0f);
  bool blinked_red = false;
  for (int f = 0; f < 30; ++f) {
    frames(1);
    blinked_red = blinked_red || heart(2) == red;
  }
  EXPECT_TRUE(blinked_red) << "it blinks";
  frames(10);
  EXPECT_EQ(signal.flashing(), -1);
  EXPECT_EQ(heart(2), grey);

  // A second hit flashes the next heart; the first stays grey.
  contact(cone);
  frames(1);
  EXPECT_EQ(signal.flashing(), 1);
  EXPECT_EQ(heart(2), grey);
}

TEST_F(HitSignal, OnlyHazardsAreHits) {
  start(4);
  const long long sounds = engine::AudioSystem::started();
  contact(object("Town/River/BankWestNorth"));  // a wall, no hazard
  frames(1);
  EXPECT_EQ(engine::AudioSystem::started(), sounds);
  EXPECT_EQ(bus().get_component<game::HitSignal>()->flashing(), -1);
  EXPECT_EQ(view().shake_offset().length(), 0.0f);
}

}  // namespace
