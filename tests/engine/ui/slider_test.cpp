// Bars that fill by themselves: a loading bar over its seconds of game time,
// from empty each time it is shown, and a looping one that keeps moving.

#include "engine/ui/slider.h"

#include <gtest/gtest.h>

#include "tests/support/test_engine.h"

namespace {

using testing_support::run_frames;

class SelfFillingBar : public ::testing::Test {
 protected:
  void SetUp() override { engine_->load_scene_file_now(testing_support::fixture_scene("widgets_by_themselves")); }
  float value(const char* name) {
    return engine_->find(std::string("Canvas/") + name)->get_component<engine::Slider>()->value();
  }

  std::unique_ptr<engine::Engine> engine_ = testing_support::make_test_engine();
};

// Within a frame either way of the exact share (the scene start takes one).
constexpr float kFrameOfTwoSeconds = 1.0f / 120.0f + 1e-4f;

TEST_F(SelfFillingBar, FillsFromEmptyOverItsSecondsAndStaysFull) {
  EXPECT_FLOAT_EQ(value("Bar"), 0.0f) << "the scene's value gives way to the filling";
  run_frames(*engine_, 60);
  EXPECT_NEAR(value("Bar"), 0.5f, kFrameOfTwoSeconds);
  run_frames(*engine_, 60);
  EXPECT_NEAR(value("Bar"), 1.0f, kFrameOfTwoSeconds);
  run_frames(*engine_, 2);
  EXPECT_FLOAT_EQ(value("Bar"), 1.0f);
  EXPECT_FLOAT_EQ(value("Still"), 0.3f) << "a bar without fillSeconds moves only when set";
}

TEST_F(SelfFillingBar, StartsOverEachTimeItIsShown) {
  run_frames(*engine_, 90);
  engine_->find("Canvas/Bar")->set_active(false);
  engine_->find("Canvas/Bar")->set_active(true);
  EXPECT_FLOAT_EQ(value("Bar"), 0.0f);
  run_frames(*engine_, 30);
  EXPECT_NEAR(value("Bar"), 0.25f, kFrameOfTwoSeconds);
}

TEST_F(SelfFillingBar, FollowsScaledGameTime) {
  run_frames(*engine_, 30);
  const float before = value("Bar");
  engine_->set_time_scale(0.0);
  run_frames(*engine_, 60);
  EXPECT_FLOAT_EQ(value("Bar"), before);
  engine_->set_time_scale(0.5);
  run_frames(*engine_, 60);
  EXPECT_NEAR(value("Bar"), before + 0.25f, kFrameOfTwoSeconds);
}

TEST_F(SelfFillingBar, ALoopingBarStartsOverWhenFull) {
  run_frames(*engine_, 75);  // 1.25 fills of one second
  EXPECT_NEAR(value("Spinner"), 0.25f, 1.0f / 60.0f + 1e-4f);
}

}  // namespace
