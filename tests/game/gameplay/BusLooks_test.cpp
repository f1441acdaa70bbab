// A bus's looks follow its driving: wheels, brake lights, indicators, doors.

#include "game/gameplay/BusLooks.h"

#include "engine/render/sprite.h"
#include "sdk/vehicle/vehicle_controller.h"
#include "tests/game/gameplay/gameplay_scene.h"

namespace {

// Each test starts a level, sets the controls or enters a stop, runs a few frames and then reads
// the sprites below the bus's Look object.
class BusLooks : public gameplay_testing::LevelScene {
 protected:
  // Throws with the part's name when the bus has no such part, so a wrong name fails with a
  // message.
  engine::Sprite& sprite(const std::string& part) {
    engine::Object* o = bus().find("Look/" + part);
    if (o == nullptr) throw std::runtime_error("no part " + part);
    return *o->get_component<engine::Sprite>();
  }
  float wheel_turn() { return bus().find("Look/WheelFrontLeft")->local().rotation; }
  // The input is in the order gas, brake, steering, and it stays in force for all n frames.
  void drive(sdk::vehicle::VehicleInput input, int n) {
    bus().get_component<sdk::vehicle::VehicleController>()->set_autopilot_input(input);
    frames(n);
  }
};

TEST_F(BusLooks, WheelsTurnWithTheSteeringAndIndicatorsBlinkPastAThird) {
  start(4);
  frames(60);
  drive({1.0f, 0.0f, 0.0f}, 60);
  EXPECT_FLOAT_EQ(wheel_turn(), 0.0f);
  const struct {
    float steer;
    bool left_blinks, right_blinks;
  } cases[] = {{0.2f, false, false}, {0.6f, false, true}, {-0.2f, false, false}, {-1.0f, true, false}};
  for (const auto& c : cases) {
    // Two frames are enough for the wheels and lamps to follow, so a slow easing of either would
    // fail here.
    drive({0.5f, 0.0f, c.steer}, 2);
    // Full lock is 30 degrees and steering right turns the wheel negative: 0.6 gives -18, -1.0
    // gives +30.
    EXPECT_NEAR(wheel_turn(), -c.steer * 30.0f, 0.01f) << c.steer;
    for (const char* lamp : {"LeftLamp0", "LeftLamp1"})
      EXPECT_EQ(sprite(lamp).playing() == "blink", c.left_blinks) << lamp << " at " << c.steer;
    for (const char* lamp : {"RightLamp0", "RightLamp1"})
      EXPECT_EQ(sprite(lamp).playing() == "blink", c.right_blinks) << lamp << " at " << c.steer;
  }
  drive({0.0f, 0.0f, 0.0f}, 2);
  EXPECT_EQ(sprite("RightLamp0").frame_shown(), "bus_indicator_off");
}

TEST_F(BusLooks, BrakeLightsLightWhileBraking) {
  start(4);
  frames(60);
  drive({1.0f, 0.0f, 0.0f}, 90);
  EXPECT_EQ(sprite("BrakeLamp0").frame_shown(), "bus_brake_off");
  drive({0.0f, 1.0f, 0.0f}, 5);
  EXPECT_EQ(sprite("BrakeLamp0").frame_shown(), "bus_brake_on");
  EXPECT_EQ(sprite("BrakeLamp1").frame_shown(), "bus_brake_on");
  drive({1.0f, 0.0f, 0.0f}, 5);
  EXPECT_EQ(sprite("BrakeLamp1").frame_shown(), "bus_brake_off");
}

TEST_F(BusLooks, PassengerDoorsOpenAtTheStopAndShutWhenTheBusLeaves) {
  start(0);
  frames(2);
  EXPECT_EQ(sprite("Door0").frame_shown(), "bus_door_shut");
  // The stop's trigger is entered by hand, so the bus need not be driven there.
  player().on_trigger_enter(object("Levels/Level1/Volumes/03_Pick"));
  frames(2);
  EXPECT_EQ(sprite("Door0").frame_shown(), "bus_door_open");
  EXPECT_EQ(sprite("Door1").frame_shown(), "bus_door_open");
  EXPECT_EQ(sprite("DriverDoor").frame_shown(), "bus_door_shut");
  // This comes to 636 frames, long enough for the boarding to end and the doors to shut.
  frames(static_cast<int>(10.6 * 60));
  EXPECT_EQ(sprite("Door0").frame_shown(), "bus_door_shut");
}

}  // namespace
