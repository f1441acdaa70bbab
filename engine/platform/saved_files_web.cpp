#include <emscripten.h>

#include "engine/platform/saved_files.h"

// The page (web/page.js) copies the data folder to IndexedDB; the game waits
// for the copy (asyncify), so a write that has returned survives a reload or
// a closed tab, as a write to the desktop's disk survives a killed process.
// The body is JavaScript.
// clang-format off
EM_JS(void, busline_keep_saved_files, (), {
  Asyncify.handleSleep((wakeUp) => {
    if (Module.keepSavedFiles)
      Module.keepSavedFiles(wakeUp);
    else
      wakeUp();
  });
});
// clang-format on

namespace engine {

void saved_files_changed() { busline_keep_saved_files(); }

}  // namespace engine
