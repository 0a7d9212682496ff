#include "platform/physics/BulletBlocks.h"

#include <btBulletDynamicsCommon.h>  // btAlignedAllocSetCustomAligned
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>  // the sizes of its entries and nodes

#include <cstdlib>

namespace cb {

namespace {

// Spare blocks kept per size at most; past that a freed block goes back to the heap. A world that
// goes (a level left) frees every entry and node at once; the next one reuses what is kept.
constexpr std::size_t MAX_SPARE = 8192;

// A spare block holds the link to the next one in its first bytes.
struct SpareBlock {
  SpareBlock* next;
};

// One kept size. Trivially destructible, so a block Bullet frees while the program ends (after this
// thread's objects were destroyed) still finds its list.
struct KeptList {
  SpareBlock* head;
  std::size_t spare;
  std::uint64_t fromHeap;
  std::uint64_t reused;
};

// Bullet's broadphase: an entry per collider taking part, and the nodes of its two trees.
constexpr std::size_t KEPT_BYTES[] = {sizeof(btDbvtNode), sizeof(btDbvtProxy)};
constexpr int KEPT_SIZES = 2;

// Each thread that runs physics keeps its own lists (the game runs it on one).
thread_local KeptList t_lists[KEPT_SIZES];

// The word just before each block holds what Bullet's own allocator keeps there: the address of the
// heap block it was cut from. A kept block holds the address of its size's tag there instead, and the
// heap block's address in the word before that. The tags lie in the program's own data, never in the
// heap, so `Free` tells the two apart, and blocks taken before the lists were installed are freed
// as Bullet would have freed them.
char g_keptTags[KEPT_SIZES];  // only their addresses are used

int KeptSizeOf(std::size_t size, int alignment) {
  if (alignment > 16) return -1;
  for (int k = 0; k < KEPT_SIZES; ++k)
    if (size == KEPT_BYTES[k]) return k;
  return -1;
}

// `words` words before the returned address are the block's own, and it is `alignment`-aligned.
void* CutBlock(std::size_t size, int alignment, std::size_t words, void*& heap) {
  const std::size_t align = alignment < static_cast<int>(sizeof(void*)) ? sizeof(void*) : static_cast<std::size_t>(alignment);
  heap = std::malloc(size + words * sizeof(void*) + align - 1);
  if (!heap) return nullptr;
  const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(heap) + words * sizeof(void*);
  return reinterpret_cast<void*>((first + align - 1) & ~(static_cast<std::uintptr_t>(align) - 1));
}

void** WordsBefore(void* block) { return static_cast<void**>(block); }

void* Alloc(std::size_t size, int alignment) {
  const int k = KeptSizeOf(size, alignment);
  void* heap = nullptr;
  if (k < 0) {
    void* block = CutBlock(size, alignment, 1, heap);
    if (block) WordsBefore(block)[-1] = heap;
    return block;
  }
  KeptList& list = t_lists[k];
  if (SpareBlock* spare = list.head) {
    list.head = spare->next;
    --list.spare;
    ++list.reused;
    return spare;
  }
  void* block = CutBlock(size, 16, 2, heap);  // any request of this size may get it later
  if (!block) return nullptr;
  ++list.fromHeap;
  WordsBefore(block)[-1] = &g_keptTags[k];
  WordsBefore(block)[-2] = heap;
  return block;
}

void Free(void* block) {
  if (!block) return;
  void* word = WordsBefore(block)[-1];
  for (int k = 0; k < KEPT_SIZES; ++k) {
    if (word != &g_keptTags[k]) continue;
    KeptList& list = t_lists[k];
    if (list.spare >= MAX_SPARE) {
      std::free(WordsBefore(block)[-2]);
      return;
    }
    auto* spare = static_cast<SpareBlock*>(block);
    spare->next = list.head;
    list.head = spare;
    ++list.spare;
    return;
  }
  std::free(word);
}

}  // namespace

void InstallBulletBlocks() {
  static const bool installed = [] {
    btAlignedAllocSetCustomAligned(&Alloc, &Free);
    return true;
  }();
  (void)installed;
}

BulletBlockCounts CountBulletBlocks() {
  BulletBlockCounts counts;
  for (const KeptList& list : t_lists) {
    counts.fromHeap += list.fromHeap;
    counts.reused += list.reused;
    counts.spare += list.spare;
  }
  return counts;
}

}  // namespace cb
