#include "engine/platform/heap.h"

namespace engine {

// A WebAssembly memory only grows: freed blocks stay in the heap anyway.
void keep_large_blocks_in_heap() {}

}  // namespace engine
