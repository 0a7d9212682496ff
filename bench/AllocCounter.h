// Counts heap allocations made through operator new, so benchmarks can report allocations per frame.
#pragma once
#include <cstdint>

namespace cb::bench {
std::uint64_t AllocationCount();  // total calls to operator new since the program started
// Total blocks taken from the C heap (malloc, calloc, realloc), operator new's among them: also what
// libraries allocate on their own, as Bullet does for its shapes, objects and broadphase entries.
std::uint64_t HeapBlockCount();
// While on, and when CB_ALLOC_TRACE is set in the environment, each allocation and each heap block a
// library takes on its own prints the stack that made it on standard error (at most CB_ALLOC_TRACE of
// them; `addr2line -e` or a release build with -g names the frames): how to find what a frame that
// should allocate nothing still allocates.
void TraceAllocations(bool on);
}
