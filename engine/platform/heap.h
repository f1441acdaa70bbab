#pragma once
// How the general heap treats the large blocks a scene read asks for: its
// text and its value tables, a few megabytes for the game's largest scene
// and tens for a scene of 100,000 objects.

namespace engine {

// Large blocks stay in the heap and freed memory at its top stays there too,
// so the next scene read takes the memory the last one gave back. (By
// default the C library on Linux maps each block above a threshold afresh
// and unmaps it when it is freed, and moves the threshold as blocks come and
// go: whether a read pays for fresh pages, which the system must zero, then
// depends on what was freed before, and the same read takes half as long
// again from one run to the next.) Once per process; later calls do nothing.
void keep_large_blocks_in_heap();

}  // namespace engine
