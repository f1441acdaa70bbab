#pragma once
// A fresh, empty folder under the system's temporary folder for as long as
// the guard lives: it goes, with everything in it, also when an assertion
// ends the test early.

#include <filesystem>
#include <string>

namespace testing_support {

class TempFolder {
 public:
  // `name` goes into the folder's name, to tell whose it is.
  explicit TempFolder(const std::string& name = "test");
  ~TempFolder();
  TempFolder(TempFolder&& other) noexcept;
  TempFolder& operator=(TempFolder&&) = delete;
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  operator const std::filesystem::path&() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& child) const { return path_ / child; }
  std::string string() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace testing_support
