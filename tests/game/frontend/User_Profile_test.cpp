// The profile screen on its real scene: flags and avatars, the name kept
// exactly as typed, the way on to the main menu, and indexes outside the lists.

#include "game/frontend/User_Profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input.h"
#include "engine/ui/picture.h"
#include "engine/ui/text_input.h"
#include "tests/game/frontend/front_end_screen.h"

namespace {

using frontend_testing::Screen;

const char* const kNameField = "Canvas/Card/NameField";

class ProfileScreen : public ::testing::Test {
 protected:
  void SetUp() override { screen_.open("UserProfile"); }

  game::User_Profile& profile() { return screen_.component<game::User_Profile>("Profile"); }
  // Which entries of a row show their selection marker.
  std::vector<int> marked(const std::string& row, const std::string& entry) {
    // Collects the indexes in rising order, so comparing with a list of one checks that this entry
    // is marked and that none of the other seven is.
    std::vector<int> shown;
    for (int i = 0; i < 8; ++i)
      if (screen_.shown(row + "/" + entry + std::to_string(i) + "/Marker")) shown.push_back(i);
    return shown;
  }
  std::vector<int> marked_flags() { return marked("Canvas/Card/Flags", "Flag"); }
  std::vector<int> marked_avatars() { return marked("Canvas/Card/Avatars", "Avatar"); }
  engine::TextInput& name_field() { return screen_.component<engine::TextInput>(kNameField); }
  // Focus on the field, the text typed (or pasted) and Return, as at the keyboard.
  void type_name(const std::string& text) {
    // The order matters: the field needs the focus to receive the text, and ending the edit is
    // what stores the name.
    auto& input = engine::Input::of(*screen_.engine);
    input.focus(&name_field());
    input.type_text(text);
    input.end_edit();
  }

  Screen screen_;
};

TEST_F(ProfileScreen, AFlagChoiceOnlyMovesTheFlagMarker) {
  // The helper that reads the markers looks at indexes 0 to 7, so a longer list would have entries
  // it does not see.
  ASSERT_EQ(profile().flags.size(), 8);
  ASSERT_TRUE(screen_.press("Canvas/Card/Flags/Flag3"));
  EXPECT_EQ(marked_flags(), std::vector<int>{3});
  ASSERT_TRUE(screen_.press("Canvas/Card/Flags/Flag7"));
  EXPECT_EQ(marked_flags(), std::vector<int>{7});
  EXPECT_TRUE(marked_avatars().empty());
  EXPECT_TRUE(screen_.events_of("setting").empty());
}

TEST_F(ProfileScreen, SaveAvatarStoresAndShowsTheLastChoice) {
  ASSERT_TRUE(screen_.press("Canvas/Card/Avatars/Avatar2"));
  ASSERT_TRUE(screen_.press("Canvas/Card/Avatars/Avatar4"));
  EXPECT_EQ(marked_avatars(), std::vector<int>{4});
  EXPECT_FALSE(screen_.settings().has_key("avatar")) << "choosing does not store";
  ASSERT_TRUE(screen_.press("Canvas/Card/SaveAvatar"));
  EXPECT_EQ(screen_.settings().get_int("avatar"), 4);
  EXPECT_EQ(screen_.component<engine::Picture>("Canvas/Card/SavedAvatar").image, profile().avatorSprites.at(4));
}

TEST_F(ProfileScreen, SaveAvatarBeforeAnyChoiceStoresTheFirstAvatar) {
  // Emptied first, so that the picture check at the end cannot pass on an image the scene already
  // had there.
  screen_.component<engine::Picture>("Canvas/Card/SavedAvatar").image.clear();
  ASSERT_TRUE(screen_.press("Canvas/Card/SaveAvatar"));
  // Tells a stored 0 from a key that was never written.
  EXPECT_TRUE(screen_.settings().has_key("avatar"));
  EXPECT_EQ(screen_.settings().get_int("avatar"), 0);
  EXPECT_EQ(screen_.component<engine::Picture>("Canvas/Card/SavedAvatar").image, profile().avatorSprites.at(0));
}

// The operation is both the method to call and the name that the fault line has to contain.
struct OutOfRange {
  const char* operation;
  int index;
};

// The fixture is already a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class ProfileIndex : public ProfileScreen, public ::testing::WithParamInterface<OutOfRange> {};

// From a script or a miswired control: a fault line, and nothing changes.
TEST_P(ProfileIndex, OutsideTheListWritesAFaultLineAndChangesNothing) {
  // Valid choices come first, so there is something to preserve: flag 1 and avatar 5. Clearing the
  // events then limits the last check to what the bad call causes.
  ASSERT_TRUE(screen_.press("Canvas/Card/Flags/Flag1"));
  ASSERT_TRUE(screen_.press("Canvas/Card/Avatars/Avatar5"));
  screen_.events.clear();
  ::testing::internal::CaptureStderr();
  // The call itself reports success even for a bad index; the refusal shows only in the fault line
  // and in the unchanged state.
  ASSERT_TRUE(screen_.engine->call_operation(profile(), GetParam().operation, GetParam().index));
  const std::string fault = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(fault.find(std::string("User_Profile.") + GetParam().operation), std::string::npos) << fault;
  EXPECT_NE(fault.find("index " + std::to_string(GetParam().index)), std::string::npos) << fault;
  EXPECT_EQ(marked_flags(), std::vector<int>{1});
  EXPECT_EQ(marked_avatars(), std::vector<int>{5});
  EXPECT_EQ(profile().avatarNum, 5);
  EXPECT_TRUE(screen_.events_of("setting").empty());
}

// With eight flags the valid indexes are 0 to 7, so 8 and -1 lie directly outside the two ends,
// and 99 is far beyond.
INSTANTIATE_TEST_SUITE_P(User_Profile, ProfileIndex,
                         ::testing::Values(OutOfRange{"selectFlag", 99}, OutOfRange{"selectFlag", 8},
                                           OutOfRange{"selectFlag", -1}, OutOfRange{"selectAvatar", 99},
                                           OutOfRange{"selectAvatar", -1}));

TEST_F(ProfileScreen, SaveAvatarWithAnIndexOutsideThePicturesChangesNothing) {
  const std::string shown = screen_.component<engine::Picture>("Canvas/Card/SavedAvatar").image;
  // Writing the field directly goes around the range check in selectAvatar, so saveAvatar has to
  // check the index again before it stores or shows anything.
  profile().avatarNum = 42;  // set by a script
  ::testing::internal::CaptureStderr();
  ASSERT_TRUE(screen_.press("Canvas/Card/SaveAvatar"));
  const std::string fault = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(fault.find("User_Profile.saveAvatar"), std::string::npos) << fault;
  EXPECT_NE(fault.find("index 42"), std::string::npos) << fault;
  EXPECT_FALSE(screen_.settings().has_key("avatar"));
  EXPECT_EQ(screen_.component<engine::Picture>("Canvas/Card/SavedAvatar").image, shown);
}

class ProfileName : public ProfileScreen, public ::testing::WithParamInterface<std::string> {};

TEST_P(ProfileName, ReturnInTheFieldStoresTheNameExactlyAsTyped) {
  type_name(GetParam());
  EXPECT_EQ(screen_.settings().get_string("playername"), GetParam());
}

TEST_P(ProfileName, TheSaveButtonStoresTheNameExactlyAsTyped) {
  // Fills the field without ending an edit, so the name can reach the settings only through the
  // button.
  name_field().set_text(GetParam());
  ASSERT_TRUE(screen_.press("Canvas/Card/SaveName"));
  EXPECT_EQ(screen_.settings().get_string("playername"), GetParam());
}

// Outer spaces, quotes, SQL fragments, multi-byte UTF-8 and format marks all have to come back
// unchanged. The last value is a literal backslash and n, not a line break.
INSTANTIATE_TEST_SUITE_P(User_Profile, ProfileName,
                         ::testing::Values("", "  Ana  ", "O'Brien \"Jr\"", "'); DROP TABLE--", "x' OR '1'='1",
                                           "Zo\xC3\xAB \xE5\x90\x8D\xE5\x89\x8D \xF0\x9F\x9A\x8C",
                                           "\xF0\x9F\x98\x80\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", "\\n%s%d"));

TEST_F(ProfileScreen, APasteLongerThanTheLimitIsCutAtTheLimitOnWholeCharacters) {
  const int limit = name_field().max_length;
  // The divisions below rest on a positive limit.
  ASSERT_GT(limit, 0);
  EXPECT_NE(screen_.text("Canvas/Card/NameLimit").find(std::to_string(limit)), std::string::npos)
      << "the limit is shown to the player";
  // Four characters of one, two, two and four bytes, 10,000 characters in all.
  const std::string unit = "Z\xC3\xB6\xC3\xAB\xF0\x9F\x9A\x8C";
  std::string paste;
  for (int i = 0; i < 2500; ++i) paste += unit;
  // The limit counts characters, not bytes. A limit of 10 would give two whole units and, for the
  // remainder of 2, rest[1]: 10 characters in 2 * 9 + 3 = 21 bytes.
  std::string expected;
  for (int i = 0; i < limit / 4; ++i) expected += unit;
  const std::string rest[] = {"Z", "Z\xC3\xB6", "Z\xC3\xB6\xC3\xAB"};
  // A remainder of 0 has no entry in rest, and without this condition the index would be -1.
  if (limit % 4 != 0) expected += rest[limit % 4 - 1];

  type_name(paste);
  EXPECT_EQ(screen_.settings().get_string("playername"), expected);
}

TEST_F(ProfileScreen, NextPressedTwiceOpensTheMenuOnceSixSecondsAfterTheFirstPress) {
  // 6 * 60 is 360 frames from the first press, the frame after the last one looked at in the
  // overlay test below.
  frontend_testing::expect_one_hand_over(screen_, "Canvas/Card/Next", "MainMenu", 6 * 60);
}

// The loading overlay at once; the ad overlay from 2 s to 4 s. Nothing saved.
TEST_F(ProfileScreen, NextShowsItsOverlaysOnTheFramesOfItsWaitsAndSavesNothing) {
  const long long pressed = screen_.now();
  ASSERT_TRUE(screen_.press("Canvas/Card/Next"));
  // Each pair of frames sits on both sides of a change: 119 and 120 around 2 s, 239 and 240 around
  // 4 s. Frame 359 is the last before the menu is due.
  struct Expected {
    long long frame;
    bool ads_overlay;
  };
  for (const Expected& at :
       {Expected{119, false}, Expected{120, true}, Expected{239, true}, Expected{240, false}, Expected{359, false}}) {
    while (screen_.now() < pressed + at.frame) screen_.frame();
    EXPECT_TRUE(screen_.shown("Canvas/LoadingPanel")) << at.frame;
    EXPECT_EQ(screen_.shown("Canvas/AdsLoading"), at.ads_overlay) << at.frame;
  }
  // Next does not save on the player's behalf; the name and the avatar are stored only through
  // their own controls.
  EXPECT_FALSE(screen_.settings().has_key("playername"));
  EXPECT_FALSE(screen_.settings().has_key("avatar"));
}

}  // namespace
