#pragma once
// Files in the player's data folder are on the device's own disk on the
// desktop. In the browser they live in memory and are copied to the
// browser's persistent storage: whoever writes one calls this once the
// write is complete, and it returns once the copy is kept.

namespace engine {

void saved_files_changed();

}  // namespace engine
