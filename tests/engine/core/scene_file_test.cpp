// The style sheet beside the scene files: a component's style under its own
// fields, palette colours by name, and the load errors of a misspelt name.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/engine_api.h"
#include "engine/ui/label.h"
#include "tests/support/test_engine.h"

namespace {

// Loads JSON scenes from the styled test data folder and checks the labels or the error that
// result. The fixture's tests each load the same scene into an engine of their own and look labels
// up under Canvas. The parameterised test reads one faulty scene per case and inspects the
// exception's message.
std::filesystem::path styled_scene(const std::string& name) {
  return std::filesystem::path(BUSLINE_TEST_DATA_DIR) / "scenes" / "styled" / (name + ".json");
}

class StyledScene : public ::testing::Test {
 protected:
  void SetUp() override { engine_->load_scene_file_now(styled_scene("styled")); }
  // The named object must exist under Canvas and carry a Label, since both lookups are
  // dereferenced directly.
  engine::Label& label(const std::string& name) {
    return *engine_->find("Canvas/" + name)->get_component<engine::Label>();
  }

  std::unique_ptr<engine::Engine> engine_ = testing_support::make_test_engine();
};

const engine::Color kGold{0xff, 0xb3, 0x00, 0xff};
const engine::Color kNavy{0x16, 0x21, 0x3a, 0xff};

TEST_F(StyledScene, AComponentTakesItsStylesFields) {
  EXPECT_EQ(label("Styled").text(), "from the style");
  EXPECT_FLOAT_EQ(label("Styled").font_size, 40.0f);
  EXPECT_EQ(label("Styled").color, kGold);
}

TEST_F(StyledScene, TheComponentsOwnFieldsWinOverItsStyle) {
  EXPECT_EQ(label("Own").text(), "its own");
  EXPECT_EQ(label("Own").color, kNavy);
  // Same 40 as the label Styled: overriding text and colour leaves the style's other fields in
  // force.
  EXPECT_FLOAT_EQ(label("Own").font_size, 40.0f);
}

TEST_F(StyledScene, StylesOfAListApplyInOrder) {
  // 60 here against 40 for Styled, while colour and text match it: a style in the list replaces
  // only the fields it sets.
  EXPECT_FLOAT_EQ(label("Both").font_size, 60.0f);
  EXPECT_EQ(label("Both").color, kGold);
  EXPECT_EQ(label("Both").text(), "from the style");
}

TEST_F(StyledScene, AComponentWithoutAStyleKeepsItsOwnFields) {
  EXPECT_EQ(label("Unstyled").text(), "plain");
  EXPECT_EQ(label("Unstyled").color, (engine::Color{0x10, 0x20, 0x30, 0xff}));
}

struct BadName {
  const char* scene;
  const char* name;
};

class StyleSheetError : public ::testing::TestWithParam<BadName> {};

TEST_P(StyleSheetError, AnUnknownNameIsALoadErrorNamingTheFiles) {
  auto engine = testing_support::make_test_engine();
  const auto scene = styled_scene(GetParam().scene);
  try {
    engine->read_scene_file(scene, GetParam().scene, 0);
    // Reached only when nothing was thrown; an exception of another type passes the catch and
    // fails the test too.
    FAIL() << "the scene loaded";
  } catch (const engine::SceneLoadError& error) {
    const std::string message = error.what();
    EXPECT_NE(message.find(scene.string()), std::string::npos) << message;
    EXPECT_NE(message.find((scene.parent_path() / "styles.json").string()), std::string::npos) << message;
    // The quotes are part of the search, so 'purple' must stand as a whole quoted name, not inside
    // a longer word.
    EXPECT_NE(message.find(std::string("'") + GetParam().name + "'"), std::string::npos) << message;
    EXPECT_NE(message.find("Title"), std::string::npos) << message;
  }
}

INSTANTIATE_TEST_SUITE_P(SceneFile, StyleSheetError,
                         ::testing::Values(BadName{"unknown_style", "headline"}, BadName{"unknown_colour", "purple"}));

}  // namespace
