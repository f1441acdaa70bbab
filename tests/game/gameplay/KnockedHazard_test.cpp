// A cone is no wall: the bus knocks it aside, and the knock is one hit.

#include "game/gameplay/KnockedHazard.h"

#include "engine/input/input.h"
#include "engine/physics/rigid_body.h"
#include "sdk/vehicle/vehicle_controller.h"
#include "tests/game/gameplay/gameplay_scene.h"

namespace {

class KnockedHazard : public gameplay_testing::LevelScene {};

TEST_F(KnockedHazard, TheBusKnocksAConeAsideDrivingOnAndTheKnockCountsOneHit) {
  start(4);
  engine::Object& cone = object("Levels/Level5/Hazards/Hazard03_cone");
  const engine::Vec2 cone_at{-238.0f, -204.0f};  // out of the kerb, into the lane on Avenue C
  cone.get_component<engine::RigidBody>()->move_to(cone_at, 0.0f);
  auto* body = bus().get_component<engine::RigidBody>();
  body->move_to({cone_at.x - 20.0f, cone_at.y}, 0.0f);
  body->set_velocity({8.0f, 0.0f});
  engine::Input::of(*engine_).set_key("Up", true);  // the gas held through it
  frames(4 * 60);
  EXPECT_EQ(player().chance, 1) << "one hit, however it tumbles";
  EXPECT_TRUE(cone.get_component<game::KnockedHazard>()->knocked());
  EXPECT_GT((cone.position() - cone_at).length(), 1.0f) << "knocked aside";
  EXPECT_GT(bus().get_component<sdk::vehicle::VehicleController>()->forward_speed(), 5.0f) << "no dead stop";
  EXPECT_GT(bus().position().x, cone_at.x + 10.0f);
}

}  // namespace
