// A group of buttons keeps the last one pressed marked as its choice.

#include "engine/ui/button.h"

#include <gtest/gtest.h>

#include "tests/support/test_engine.h"

namespace {

// Calls press() directly on the buttons of one loaded scene and compares the marks of five of them
// as a single vector, so a mark that wrongly appears on, or stays with, another button fails the
// same check.
class ButtonGroup : public ::testing::Test {
 protected:
  void SetUp() override { engine_->load_scene_file_now(testing_support::fixture_scene("widgets_by_themselves")); }
  engine::Button& button(const char* name) {
    return *engine_->find(std::string("Canvas/") + name)->get_component<engine::Button>();
  }
  std::vector<bool> selected() {
    std::vector<bool> marks;
    // The order of these names fixes the columns of the expected vectors: {false, true, false,
    // true, false} means that B and Other are marked.
    for (const char* name : {"A", "B", "Shut", "Other", "Loose"}) marks.push_back(button(name).selected());
    return marks;
  }

  std::unique_ptr<engine::Engine> engine_ = testing_support::make_test_engine();
};

TEST_F(ButtonGroup, ThePressedButtonIsTheOnlyChoiceOfItsGroup) {
  EXPECT_EQ(selected(), (std::vector<bool>{false, false, false, false, false}));
  ASSERT_TRUE(button("A").press());
  EXPECT_EQ(selected(), (std::vector<bool>{true, false, false, false, false}));
  ASSERT_TRUE(button("Other").press());
  ASSERT_TRUE(button("B").press());
  EXPECT_EQ(selected(), (std::vector<bool>{false, true, false, true, false})) << "other groups keep their choice";
}

TEST_F(ButtonGroup, AnUnusableButtonOrOneOutsideAGroupMarksNothing) {
  ASSERT_TRUE(button("A").press());
  EXPECT_FALSE(button("Shut").press());
  // Unlike Shut, this button accepts the press, yet it gains no mark and leaves A's in place.
  ASSERT_TRUE(button("Loose").press());
  EXPECT_EQ(selected(), (std::vector<bool>{true, false, false, false, false}));
}

}  // namespace
