#include "engine/platform/saved_files.h"

namespace engine {

// The files are on disk already.
void saved_files_changed() {}

}  // namespace engine
