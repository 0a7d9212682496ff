// Counts heap allocations made through operator new, so benchmarks can report allocations per frame.
#pragma once
#include <cstdint>

namespace cb::bench {
std::uint64_t AllocationCount();  // total calls to operator new since the program started
}
