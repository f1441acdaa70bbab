// The front end's pictures: written by their drawing script and committed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

TEST(Pictures, AreWhatTheirScriptDraws) {
  const std::string command = "python3 '" + std::string(BUSLINE_ASSETS_DIR) + "/../scripts/make_pictures' --check";
  EXPECT_EQ(std::system(command.c_str()), 0) << "run python3 scripts/make_pictures and commit assets/pictures";
}
