// Input as the app leaves for the background: nothing stays held.

#include "engine/input/input.h"

#include <gtest/gtest.h>

#include "tests/support/test_engine.h"

namespace {

TEST(Input, GoingToTheBackgroundReleasesEveryKeyAndPointerWithoutPressing) {
  auto e = testing_support::make_test_engine();
  engine::Input& input = engine::Input::of(*e);
  input.set_key("Up", true);
  input.set_key("Space", true);
  input.pointer_pressed({100, 100}, 0);
  input.pointer_pressed({300, 300}, 7);
  e->set_in_background(true);
  EXPECT_FALSE(input.key_down("Up"));
  EXPECT_FALSE(input.key_down("Space"));
  EXPECT_FALSE(input.pointer_down());
  e->set_in_background(false);
  input.set_key("Up", true);
  EXPECT_TRUE(input.key_down("Up")) << "keys work again once back";
}

}  // namespace
