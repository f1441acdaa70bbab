#include <mutex>

#include "engine/platform/heap.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

void keep_large_blocks_in_heap() {
#if defined(__GLIBC__)
  static std::once_flag once;
  std::call_once(once, [] {
    // The largest threshold the library takes on a 64-bit system.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    // Room for the text and tables of a large scene to stay between reads.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
  });
#endif
}

}  // namespace engine
