// Bullet's freed small blocks are handed out again; large ones go back to the heap.
#include <gtest/gtest.h>

#include <LinearMath/btAlignedAllocator.h>

#include <cstdint>

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/World.h"

namespace cb {
namespace {

TEST(BulletHeap, FreedSmallBlocksAreHandedOutAgainAlignedAsAsked) {
  World world;
  world.GetSystem<PhysicsWorld>();  // installs the reuse, once for the process
#if defined(__GLIBC__)
  // Bullet's own allocations go through it, aligned as asked.
  for (int size : {24, 100, 600}) {
    void* a = btAlignedAlloc(size, 16);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) % 16, 0u);
    btAlignedFree(a);
    void* b = btAlignedAlloc(size, 16);
    EXPECT_EQ(a, b) << size;  // the same block again
    btAlignedFree(b);
  }
  // A block bigger than the lists keep is not held: freeing and taking it again works all the same.
  void* big = btAlignedAlloc(64 * 1024, 16);
  ASSERT_NE(big, nullptr);
  btAlignedFree(big);
#else
  GTEST_SKIP() << "block reuse needs malloc_usable_size";
#endif
}

}  // namespace
}  // namespace cb
