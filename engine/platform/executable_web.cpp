/*
 * Gives the empty path, which callers must take as "not known".
 */
#include "engine/platform/executable.h"

namespace engine {

std::filesystem::path executable_dir() { return {}; }

}  // namespace engine
