#include "platform/core/HeapHeadroom.h"

#include <cstdlib>  // names the C library (__GLIBC__)

#if defined(__linux__) && defined(__GLIBC__)
#include <errno.h>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23  // Linux 5.14
#endif
#define CB_HEAP_HEADROOM 1
#endif

namespace cb {

#ifdef CB_HEAP_HEADROOM

namespace {
std::uintptr_t HeapEnd() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }  // no system call
// Where the heap began: the program's break as the program started.
const std::uintptr_t g_heapStart = HeapEnd();
std::uintptr_t PageOf(std::uintptr_t a) {
  static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  return a & ~(page - 1);
}
}  // namespace

void HeapHeadroom::SetPad(std::size_t pad) {
  if (pad == pad_) return;
  pad_ = pad;
  mallopt(M_TOP_PAD, static_cast<int>(pad));
}

void HeapHeadroom::AfterFrame() {
  if (off_) return;
  const std::uintptr_t end = HeapEnd();
  if (lastEnd_ == 0 || end < frontier_) {
    // The first frame, or the heap gave memory back: from the start of its free top on.
    const std::size_t top = mallinfo2().keepcost;
    frontier_ = end - std::min<std::uintptr_t>(top, end);
    lastEnd_ = end;
  }
  // The step follows the largest growth of a frame lately, within a sixteenth of the heap.
  const std::size_t grew = end > lastEnd_ ? end - lastEnd_ : 0;
  lastEnd_ = end;
  const std::size_t heap = end > g_heapStart ? end - g_heapStart : 0;
  const std::size_t limit = std::clamp<std::size_t>(heap / 16, MIN_PAD, MAX_PAD);
  if (grew * 2 > pad_) {
    SetPad(std::min(grew * 2, limit));
    calm_ = 0;
  } else if (++calm_ >= CALM_FRAMES) {
    SetPad(std::max(MIN_PAD, pad_ / 2));
    calm_ = 0;
  }
  if (end <= frontier_) return;
  const std::uintptr_t from = PageOf(frontier_);
  const std::uintptr_t to = std::min<std::uintptr_t>(end, from + BUDGET);
  if (madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) != 0) {
    off_ = errno != EINTR && errno != EAGAIN;  // a kernel without it: the heap is left alone
    return;
  }
  populated_ += to - from;
  frontier_ = to;
}

#else
// Another C library (the browser's): its heap is left as it is.
void HeapHeadroom::SetPad(std::size_t) {}
void HeapHeadroom::AfterFrame() {}
#endif

}  // namespace cb
