// The four front-end screens: written by their generator from its tables,
// and each read by the engine as the game reads it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/test_engine.h"

TEST(FrontEndScenes, AreWhatTheirGeneratorWrites) {
  const std::string command =
      "python3 '" + std::string(BUSLINE_ASSETS_DIR) + "/../scripts/make_frontend_scenes.py' --check";
  EXPECT_EQ(std::system(command.c_str()), 0) << "run python3 scripts/make_frontend_scenes.py and commit the scenes";
}

TEST(FrontEndScenes, EveryScreenLoads) {
  auto engine = testing_support::make_test_engine();
  for (const char* name : {"UserProfile", "MainMenu", "Garage", "LevelSelection"}) {
    SCOPED_TRACE(name);
    EXPECT_NO_THROW(engine->read_scene_file(std::string(BUSLINE_ASSETS_DIR) + "/scenes/" + name + ".json", name, 0));
  }
}
