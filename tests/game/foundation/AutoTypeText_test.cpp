// The typewriter label: letters in scaled time, letter sounds, and what a
// second enable types.

#include "game/foundation/AutoTypeText.h"

#include <gtest/gtest.h>

#include "engine/storage/settings_store.h"
#include "engine/ui/label.h"
#include "tests/support/test_engine.h"

namespace {

using testing_support::fixture_scene;
using testing_support::run_until;

// Types labels of a loaded scene letter by letter and checks text, sounds and running sequences at
// exact times. The first letter appears as soon as the object is enabled and each further step
// takes 0.2 s of engine time. Later tests switch the object off, give the label a text and switch
// it on again, in that order, because switching off empties the label.
struct Typewriter : ::testing::Test {
  std::unique_ptr<engine::Engine> e = testing_support::make_test_engine();
  void SetUp() override { e->load_scene_file_now(fixture_scene("typewriter")); }
  engine::Label& label(const char* path) { return *e->find(path)->get_component<engine::Label>(); }
  engine::AudioPlayer& player() { return *e->find("Line")->get_component<engine::AudioPlayer>(); }
};

TEST_F(Typewriter, TypesTwoLettersAtTheirPausesWithTwoLetterSounds) {
  EXPECT_EQ(label("Line").text(), "H");
  EXPECT_EQ(player().one_shots_played(), 1);
  // One frame short of the pause, at 60 frames a second: the second letter must not come early.
  run_until(*e, 0.2 - 1.0 / 60.0);
  EXPECT_EQ(label("Line").text(), "H");
  run_until(*e, 0.2);
  EXPECT_EQ(label("Line").text(), "Hi");
  EXPECT_EQ(player().one_shots_played(), 2);
  run_until(*e, 0.4 - 1.0 / 60.0);
  // The last letter is followed by a pause too: with both letters out at 0.2 s, the sequence still
  // runs until 0.4 s.
  EXPECT_EQ(e->running_sequences(), 1u);
  run_until(*e, 0.4);
  EXPECT_EQ(e->running_sequences(), 0u);
  EXPECT_EQ(label("Line").text(), "Hi");
  EXPECT_EQ(player().one_shots_played(), 2);
}

TEST_F(Typewriter, EnabledAgainWithNoNewTextStaysEmpty) {
  run_until(*e, 1.0);
  e->find("Line")->set_active(false);
  EXPECT_EQ(label("Line").text(), "");
  e->find("Line")->set_active(true);
  run_until(*e, 2.0);
  EXPECT_EQ(label("Line").text(), "");
}

TEST_F(Typewriter, TypesWhatTheLabelWasGivenWhileOff) {
  e->find("Line")->set_active(false);
  label("Line").set_text("Go");
  e->find("Line")->set_active(true);
  run_until(*e, 0.2);
  EXPECT_EQ(label("Line").text(), "Go");
}

TEST_F(Typewriter, MusicOffTypesNothing) {
  run_until(*e, 1.0);
  EXPECT_EQ(label("Quiet").text(), "");
}

TEST_F(Typewriter, StoredMusicSwitchTypesSilently) {
  e->settings().set_int("Music", 5);
  e->find("Line")->set_active(false);
  label("Line").set_text("Ok");
  // The scene's own start may already have sounded a letter, so the test compares with this count
  // and not with zero.
  const int before = player().one_shots_played();
  e->find("Line")->set_active(true);
  run_until(*e, 0.5);
  EXPECT_EQ(label("Line").text(), "Ok");
  EXPECT_EQ(player().one_shots_played(), before);
}

// The emoji lies above U+FFFF and uses two steps of 0.2 s: a shows at 0 s, the emoji is whole at
// 0.4 s and b follows at 0.6 s.
TEST_F(Typewriter, CharacterOutsideTheBasicPlaneTakesTwoSteps) {
  e->find("Line")->set_active(false);
  label("Line").set_text(
      "a\xF0\x9F\x9A\x8C"
      "b");  // a, bus emoji, b
  e->find("Line")->set_active(true);
  EXPECT_EQ(label("Line").text(), "a");
  run_until(*e, 0.4);
  EXPECT_EQ(label("Line").text(), "a\xF0\x9F\x9A\x8C");
  run_until(*e, 0.6);
  EXPECT_EQ(label("Line").text(),
            "a\xF0\x9F\x9A\x8C"
            "b");
}

// The two bytes of the cut sequence become one replacement character each. With A and B that makes
// four steps, at 0, 0.2, 0.4 and 0.6 s.
TEST_F(Typewriter, BytesThatAreNotUtf8TypeAsReplacementsAndTakeNothingWithThem) {
  e->find("Line")->set_active(false);
  // A cut three-byte sequence once swallowed the two letters after it.
  label("Line").set_text(
      "\xE2\x82"
      "AB");
  e->find("Line")->set_active(true);
  EXPECT_EQ(label("Line").text(), "\uFFFD");
  run_until(*e, 0.6);
  EXPECT_EQ(label("Line").text(), "\uFFFD\uFFFDAB");
}

}  // namespace
