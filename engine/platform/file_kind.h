#pragma once
// Why a path given to the game cannot be read as a file, as the end of a
// sentence about it: a device or a pipe would be read for ever or not at
// all, so it is named as what it is rather than as missing.

#include <filesystem>
#include <string>

namespace engine {

// "does not exist", "is a folder; give a file", "is a device or a pipe, not a
// regular file; give a file"; "" for a regular file. Follows symbolic links.
// Never throws.
std::string file_kind_problem(const std::filesystem::path& path);

}  // namespace engine
