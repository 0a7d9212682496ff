// Bullet's small blocks kept for reuse. Bullet allocates a shape, a collision object and broadphase
// entries for every collider that joins and frees them when it leaves; items and pick-ups join and
// leave all the time. Installed as Bullet's allocator, this keeps freed blocks of up to 1 KB in lists
// by size and hands them out again, so a frame of items coming and going takes nothing from the heap.
#pragma once

namespace cb {

// Installs the allocator for the process (once; later calls do nothing). Blocks Bullet took before
// are freed into the lists as well: a block's size is read from the C heap, not from a header.
void UseBulletBlockReuse();

}  // namespace cb
