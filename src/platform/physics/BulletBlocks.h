// BulletBlocks: where Bullet's small blocks of memory come from. Bullet's broadphase takes a block from
// the heap for each collider's entry and for each node of its trees, and frees it when the collider
// leaves or moves from one of its trees to the other; items and pick-ups join and leave all the time.
// Blocks of exactly those two sizes are kept in a list each when Bullet frees them and handed out again
// (popping a list costs less than malloc), so colliders coming and going take nothing from the heap
// once the lists hold what the busiest moment needed. Everything else Bullet allocates goes to the
// heap as it always did. Private to the physics .cpp files.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cb {

// Routes Bullet's aligned allocations through the kept lists. PhysicsWorld calls it before it makes
// anything of Bullet's; calling it again does nothing. Process-wide (Bullet's allocator is), and
// never undone: blocks handed out here must be freed here. Blocks Bullet took before it was installed
// are freed with free(), as Bullet's own allocator frees them. From then on Bullet takes everything
// from malloc, whatever btAlignedAllocSetCustom says.
void InstallBulletBlocks();

// What the kept lists have done since the program started, both sizes together.
struct BulletBlockCounts {
  std::uint64_t fromHeap = 0;  // blocks of a kept size taken from the heap (none spare)
  std::uint64_t reused = 0;    // blocks of a kept size handed out again from a list
  std::size_t spare = 0;       // blocks waiting in the lists now
};
BulletBlockCounts CountBulletBlocks();

}  // namespace cb
