// The door sign in the passengers strip follows the bus's doors.

#include "game/gameplay/DoorSign.h"

#include "engine/ui/label.h"
#include "tests/game/gameplay/gameplay_scene.h"

namespace {

class DoorSign : public gameplay_testing::LevelScene {};

std::string sign(engine::Engine& e) {
  return e.find("Canvas/HUD/Passengers/Door/Text")->get_component<engine::Label>()->text();
}

TEST_F(DoorSign, DoorSignOpensForBoardingAtTheStopAndShutsWhenTheBusLeaves) {
  start(0);
  EXPECT_EQ(sign(*engine_), "DOOR CLOSED") << "before the first level's OK";
  player().on_trigger_enter(object("Levels/Level1/Volumes/03_Pick"));
  frames(1);
  EXPECT_EQ(sign(*engine_), "DOOR OPEN");
  frames(static_cast<int>(10.6 * 60));  // the four passengers board
  EXPECT_EQ(sign(*engine_), "DOOR CLOSED");
}

TEST_F(DoorSign, DoorSignFollowsTheFrontDoorOfTheSecondLevelsOpening) {
  start(1);
  frames(6 * 60);
  EXPECT_EQ(sign(*engine_), "DOOR CLOSED");
  frames(2 * 60);  // 7 s: the front door opens
  EXPECT_EQ(sign(*engine_), "DOOR OPEN");
  frames(5 * 60);  // 12 s: shut again
  EXPECT_EQ(sign(*engine_), "DOOR CLOSED");
}

}  // namespace
