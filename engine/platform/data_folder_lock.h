#pragma once
// One copy of the game per data folder: two copies on one folder would each
// keep their own values in memory and overwrite each other's coins. The lock
// is the system's advisory lock on a file in the folder, so the system lets
// it go when the process ends in any way, a kill included; a stale lock file
// never keeps the game out.
//
// In the browser the page holds the lock (the Web Locks API) before the game
// starts, and this one always succeeds.

#include <filesystem>

namespace engine {

class DataFolderLock {
 public:
  static constexpr const char* kFileName = "settings.lock";

  enum class Outcome {
    Held,        // this process has the folder to itself
    InUse,       // another process holds it
    NotWritable  // no lock file can be made (a read-only folder, a full disk): nothing can be saved there either
  };

  // Tries once, without waiting.
  explicit DataFolderLock(const std::filesystem::path& folder);
  ~DataFolderLock();
  DataFolderLock(const DataFolderLock&) = delete;
  DataFolderLock& operator=(const DataFolderLock&) = delete;

  Outcome outcome() const { return outcome_; }

 private:
  int fd_ = -1;
  Outcome outcome_ = Outcome::NotWritable;
};

}  // namespace engine
