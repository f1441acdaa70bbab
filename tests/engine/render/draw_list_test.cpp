// A draw list made again every frame into the last frame's commands.

#include "engine/render/draw_list.h"

#include <gtest/gtest.h>

namespace {

TEST(DrawList, AFrameDrawnOverTheLastOneKeepsNothingOfIt) {
  engine::DrawList list;
  list.picture({0, 0, 10, 10}, "pictures/a-long-picture-file-name.png", {255, 255, 255, 128}, 30.0f, {0, 1});
  list.text({0, 0, 50, 20}, "a text longer than a short string", {1, 2, 3, 255}, 18, engine::TextAlign::Left,
            "font.ttf", false);
  list.fill_rect({5, 5, 5, 5}, {9, 9, 9, 255});
  list.clear();
  // The second frame: other kinds in the first two places, one command fewer.
  list.fill_rect({1, 2, 3, 4}, {10, 20, 30, 255});
  list.text({0, 0, 50, 20}, "b", {4, 5, 6, 255}, 12);

  engine::DrawList fresh;
  fresh.fill_rect({1, 2, 3, 4}, {10, 20, 30, 255});
  fresh.text({0, 0, 50, 20}, "b", {4, 5, 6, 255}, 12);
  EXPECT_EQ(list.commands(), fresh.commands());
  list.clear();
  EXPECT_TRUE(list.commands().empty());
}

}  // namespace
