#include "platform/physics/BulletHeap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <cstddef>
#include <cstdlib>

#if defined(__GLIBC__)  // malloc_usable_size; elsewhere Bullet keeps its own allocator
#include <malloc.h>
#define CB_HAVE_USABLE_SIZE 1
#endif

namespace cb {

#ifdef CB_HAVE_USABLE_SIZE
namespace {

constexpr std::size_t GRAIN = 16;                      // sizes are kept in steps of 16 bytes
constexpr std::size_t CLASSES = 64;                    // up to 1 KB
constexpr std::size_t BYTES_KEPT_PER_CLASS = 64 * 1024;  // at most this much memory waits in each list

// A free block holds the link to the next free block of its list.
struct FreeBlock {
  FreeBlock* next;
};
struct SizeClass {
  FreeBlock* first = nullptr;
  std::size_t count = 0;
};
SizeClass g_classes[CLASSES + 1];  // index: size / GRAIN; 0 unused

void* Take(std::size_t size) {
  const std::size_t c = (size + GRAIN - 1) / GRAIN;
  if (c == 0 || c > CLASSES) return std::malloc(size);
  SizeClass& list = g_classes[c];
  if (FreeBlock* b = list.first) {
    list.first = b->next;
    --list.count;
    return b;
  }
  return std::malloc(c * GRAIN);
}

void Give(void* p) {
  if (!p) return;
  // The block serves any request up to its usable size, whoever took it from the heap.
  const std::size_t c = malloc_usable_size(p) / GRAIN;
  if (c == 0 || c > CLASSES) {
    std::free(p);
    return;
  }
  SizeClass& list = g_classes[c];
  if (list.count * c * GRAIN >= BYTES_KEPT_PER_CLASS) {
    std::free(p);
    return;
  }
  auto* b = static_cast<FreeBlock*>(p);
  b->next = list.first;
  list.first = b;
  ++list.count;
}

}  // namespace
#endif

void UseBulletBlockReuse() {
#ifdef CB_HAVE_USABLE_SIZE
  static const bool installed = [] {
    btAlignedAllocSetCustom(&Take, &Give);
    return true;
  }();
  (void)installed;
#endif
}

}  // namespace cb
