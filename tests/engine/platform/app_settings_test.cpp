// The app's configuration file: values by section and key, and errors that
// name the file and the missing entry.

#include "engine/platform/app_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/assets.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// An assets folder holding only app.json, in use while the test runs.
class AppFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(folder_ / "app.json") << R"({"links": {"more": "https://example.com/more", "count": 3}})";
    previous_ = engine::assets_dir();
    engine::set_assets_dir(folder_);
  }
  void TearDown() override { engine::set_assets_dir(previous_); }

  testing_support::TempFolder folder_{"app"};
  fs::path previous_;
};

TEST_F(AppFile, GivesTheTextUnderSectionAndKey) {
  EXPECT_EQ(engine::app_setting("links", "more"), "https://example.com/more");
}

TEST_F(AppFile, AMissingOrNonTextEntryIsAnErrorNamingTheFileAndTheEntry) {
  for (const auto& [section, key] : {std::pair{"links", "rate"}, {"links", "count"}, {"colours", "sky"}}) {
    try {
      engine::app_setting(section, key);
      ADD_FAILURE() << section << "." << key << " was found";
    } catch (const engine::AppSettingsError& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find((folder_ / "app.json").string()), std::string::npos) << message;
      EXPECT_NE(message.find(std::string(section) + "." + key), std::string::npos) << message;
    }
  }
}

}  // namespace
