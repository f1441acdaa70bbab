/*
 * Asks asset_file_problem about files in a temporary assets folder and changes those files between
 * questions, so that an answer kept in memory can be told from a fresh look at the disk. Both
 * tests make the folder object before the AssetChecksKept object, so the kept answers end before
 * the former assets folder is put back.
 */
#include "engine/platform/assets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_folder.h"

namespace engine {
namespace {

// Points the assets folder at a fresh folder with pictures/a.png for one test.
class AssetsInTempFolder {
 public:
  // The former folder is read in the initializer list, before the body points the setting at the
  // new one.
  AssetsInTempFolder() : saved_(assets_dir()) {
    std::filesystem::create_directories(folder_ / "pictures");
    std::ofstream(folder_ / "pictures" / "a.png") << "png";
    set_assets_dir(folder_.path());
  }
  ~AssetsInTempFolder() { set_assets_dir(saved_); }
  std::filesystem::path picture() const { return folder_ / "pictures" / "a.png"; }

 private:
  testing_support::TempFolder folder_{"assets"};
  std::filesystem::path saved_;
};

TEST(AssetChecksKept, AnswersFromTheFirstLookWhileItLivesAndFromDiskAfter) {
  const AssetsInTempFolder assets;
  {
    const AssetChecksKept kept;
    EXPECT_EQ(asset_file_problem("pictures", "a.png"), "");
    EXPECT_EQ(asset_file_problem("pictures", "b.png"), "does not exist");
    // From here both earlier answers are wrong for the disk: a.png is gone and b.png exists.
    std::filesystem::remove(assets.picture());
    std::ofstream(assets.picture().parent_path() / "b.png") << "png";
    {
      const AssetChecksKept inner;  // leaves the answers to the outer one
    }
    EXPECT_EQ(asset_file_problem("pictures", "a.png"), "");
    EXPECT_EQ(asset_file_problem("pictures", "b.png"), "does not exist");
    // Another folder is another question.
    EXPECT_EQ(asset_file_problem("sounds", "a.png"), "does not exist");
  }
  // With the outer object gone the disk is asked again, and both answers turn round.
  EXPECT_EQ(asset_file_problem("pictures", "a.png"), "does not exist");
  EXPECT_EQ(asset_file_problem("pictures", "b.png"), "");
}

TEST(AssetChecksKept, KeepsTheNameRulesAnswers) {
  const AssetsInTempFolder assets;
  const AssetChecksKept kept;
  for (int twice = 0; twice < 2; ++twice) {
    EXPECT_EQ(asset_file_problem("pictures", ""), "is empty");
    EXPECT_EQ(asset_file_problem("pictures", "../pictures/a.png"), "leaves the assets folder ('..')");
    // Length 7 takes in the five characters of a.png, the NUL and the b.
    EXPECT_EQ(asset_file_problem("pictures", std::string_view("a.png\0b", 7)), "holds a NUL byte");
    EXPECT_EQ(asset_file_problem("pictures", "a.png"), "");
  }
}

}  // namespace
}  // namespace engine
