#include "engine/platform/data_folder_lock.h"

namespace engine {

// The page took the browser's lock before it started the game (web/page.js).
DataFolderLock::DataFolderLock(const std::filesystem::path&) : outcome_(Outcome::Held) {}

DataFolderLock::~DataFolderLock() = default;

}  // namespace engine
