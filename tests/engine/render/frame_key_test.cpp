// The frame key: equal frames compare equal, any word or command differing
// does not, and a forgotten key never matches.

#include "engine/render/frame_key.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Writes one whole frame into the key: a size, a name and a list of two commands, with `more`
// adding further commands at the end. Calls with the same `more` describe equal frames.
void write(engine::FrameKey& key, const std::function<void(engine::DrawList&)>& more = {}) {
  key.begin();
  key.add(engine::Vec2{1280, 720});
  key.add(std::string_view("Main"));
  engine::DrawList list;
  list.fill_rect({0, 0, 10, 10}, {1, 2, 3, 255});
  list.text({0, 0, 100, 20}, "Hello", {255, 255, 255, 255}, 20);
  if (more) more(list);
  key.add(list.commands());
}

TEST(FrameKey, AFrameLikeTheLastMatchesAndAnyChangeDoesNot) {
  engine::FrameKey key;
  write(key);
  EXPECT_FALSE(key.same_as_last()) << "the first frame has none before it";
  write(key);
  EXPECT_TRUE(key.same_as_last());
  const std::function<void(engine::DrawList&)> changes[] = {
      [](engine::DrawList& l) {
        l.fill_rect({0, 0, 1, 1}, {0, 0, 0, 255});
      },
      [](engine::DrawList& l) {
        l.text({0, 0, 100, 20}, "Hello", {255, 255, 255, 254}, 20);
      },
      [](engine::DrawList& l) {
        l.picture({0, 0, 8, 8}, "a.png", {255, 255, 255, 255}, 0.5f);
      },
  };
  // Each change is compared in three ways: against the plain frame, against itself, and then the
  // plain frame against it.
  for (const auto& change : changes) {
    write(key, change);
    EXPECT_FALSE(key.same_as_last());
    write(key, change);
    EXPECT_TRUE(key.same_as_last()) << "the same change twice";
    write(key);
    EXPECT_FALSE(key.same_as_last()) << "and back";
    write(key);
  }
  key.forget();
  // The same plain frame was written just before, so without forget this one would match.
  write(key);
  EXPECT_FALSE(key.same_as_last()) << "forgotten";
  write(key);
  EXPECT_TRUE(key.same_as_last());
}

TEST(FrameKey, TextsDifferingInOneByteOrInLengthDiffer) {
  using namespace std::string_view_literals;
  // The pairs differ in the last byte or in length, on both sides of four bytes. In the last pair
  // the literal keeps its NUL and has length 3, so text padded with zeros would look equal unless
  // the length counts.
  const std::pair<std::string_view, std::string_view> pairs[] = {
      {""sv, "a"sv}, {"abc"sv, "abd"sv}, {"abcd"sv, "abcde"sv}, {"abcde"sv, "abcdf"sv}, {"ab"sv, "ab\0"sv}};
  for (const auto& [a, b] : pairs) {
    engine::FrameKey key;
    key.begin();
    key.add(a);
    // begin starts the next frame, and the one before it becomes the frame to compare with.
    key.begin();
    key.add(a);
    EXPECT_TRUE(key.same_as_last()) << a;
    key.begin();
    key.add(b);
    EXPECT_FALSE(key.same_as_last()) << a << " / " << b;
  }
}

}  // namespace
