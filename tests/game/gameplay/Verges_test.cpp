// Grass and verges slow the bus; the road does not.

#include "game/gameplay/Verges.h"

#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "sdk/vehicle/vehicle_controller.h"
#include "tests/game/gameplay/gameplay_scene.h"

namespace {

class Verges : public gameplay_testing::LevelScene {};

// The gas is held in all three cases and only the ground differs. The bus enters at 12 m/s: on the
// road it must end faster than that, on grass it must end within 0.2 of off_road_speed.
TEST_F(Verges, OnTheGrassTheGasHeldMakesOnlyTheOffRoadSpeed) {
  struct Case {
    const char* where;
    engine::Vec2 at;  // heading east from here for 4 s
    bool grass;
  };
  for (const Case& c :
       {Case{"Avenue A", {-250.0f, -4.0f}, false}, Case{"the grass south of it", {-250.0f, -40.0f}, true},
        Case{"the verge", {-250.0f, -9.5f}, true}}) {
    SCOPED_TRACE(c.where);
    // A fresh engine for each case, so the held key and the speed of the previous one don't carry
    // over.
    start(4);
    bus().get_component<engine::RigidBody>()->move_to(c.at, 0.0f);
    bus().get_component<engine::RigidBody>()->set_velocity({12.0f, 0.0f});
    engine::Input::of(*engine_).set_key("Up", true);
    frames(4 * 60);
    const auto& controller = *bus().get_component<sdk::vehicle::VehicleController>();
    // Checks the ground detection separately from the speed it leads to.
    EXPECT_EQ(controller.off_road(), c.grass);
    if (c.grass)
      EXPECT_LE(controller.forward_speed(), controller.off_road_speed + 0.2f);
    else
      EXPECT_GT(controller.forward_speed(), 12.0f);
  }
}

}  // namespace
