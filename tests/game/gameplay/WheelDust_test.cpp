// Dust streams behind the bus's rear wheels only while it drives on grass.

#include "game/gameplay/WheelDust.h"

#include <cmath>

#include "engine/render/particle_emitter.h"
#include "sdk/vehicle/vehicle_controller.h"
#include "tests/game/gameplay/gameplay_scene.h"

namespace {

class WheelDust : public gameplay_testing::LevelScene {};

TEST_F(WheelDust, StreamsBehindAMovingBusOffTheRoadAndStopsOnIt) {
  start(4);
  auto& dust = *object("Effects/Dust").get_component<engine::ParticleEmitter>();
  auto& driver = *bus().get_component<sdk::vehicle::VehicleController>();
  frames(10);
  EXPECT_FALSE(dust.emitting) << "standing on the road";
  // Onto the grass west of the avenue, driving on.
  const engine::Vec2 on_road = bus().position();
  bus().set_position(on_road + engine::Vec2{-40, 0});
  driver.set_autopilot_input({1.0f, 0.0f, 0.0f});
  frames(90);
  ASSERT_TRUE(driver.off_road());
  ASSERT_GT(driver.forward_speed(), 1.5f);
  EXPECT_TRUE(dust.emitting);
  ASSERT_FALSE(dust.particles().empty());
  const engine::Vec2 forward = engine::rotated({1, 0}, bus().rotation());
  const engine::Vec2 newest = dust.particles().back().at - bus().position();
  EXPECT_LT(newest.x * forward.x + newest.y * forward.y, 0.0f) << "behind the bus";
  // Behind each rear wheel in turn, a frame each: two trails.
  const auto across = [&] {
    return engine::dot(dust.object().position() - bus().position(), engine::rotated({0, 1}, bus().rotation()));
  };
  const float one_side = across();
  frames(1);
  EXPECT_GT(std::abs(one_side), 0.5f);
  EXPECT_LT(one_side * across(), 0.0f) << "the other wheel the next frame";
  bus().set_position(on_road);
  frames(5);
  EXPECT_FALSE(dust.emitting) << "back on the road";
}

}  // namespace
