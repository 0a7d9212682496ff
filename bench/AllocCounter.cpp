// Replaces the global operator new/delete with counting versions for the benchmark programs.
#include "AllocCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::uint64_t> g_allocations{0};
std::atomic<std::uint64_t> g_mallocs{0};
std::atomic<long> g_traceLeft{0};
thread_local bool t_inTrace = false;
thread_local bool t_inNew = false;  // operator new's own block is traced as the allocation it is

void Trace(std::size_t size, const char* what) {
  if (t_inTrace || g_traceLeft.load(std::memory_order_relaxed) <= 0) return;
  t_inTrace = true;  // backtrace() may allocate the first time
  g_traceLeft.fetch_sub(1, std::memory_order_relaxed);
  void* frames[24];
  const int n = backtrace(frames, 24);
  char line[64];
  const int len = std::snprintf(line, sizeof line, "%s of %zu bytes:\n", what, size);
  if (len > 0) (void)!write(STDERR_FILENO, line, static_cast<std::size_t>(len));
  backtrace_symbols_fd(frames + 1, n - 1, STDERR_FILENO);
  t_inTrace = false;
}
}  // namespace

// Every block taken from the C heap, whoever asks: operator new, and libraries that allocate on their
// own (Bullet's aligned allocator, SQLite) through malloc.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t n, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* malloc(std::size_t size) {
  g_mallocs.fetch_add(1, std::memory_order_relaxed);
  if (!t_inNew) Trace(size, "heap block");
  return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
  g_mallocs.fetch_add(1, std::memory_order_relaxed);
  Trace(n * size, "heap block");
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
  g_mallocs.fetch_add(1, std::memory_order_relaxed);
  Trace(size, "heap block");
  return __libc_realloc(p, size);
}
}

namespace cb::bench {
std::uint64_t AllocationCount() { return g_allocations.load(std::memory_order_relaxed); }
std::uint64_t HeapBlockCount() { return g_mallocs.load(std::memory_order_relaxed); }

void TraceAllocations(bool on) {
  const char* limit = std::getenv("CB_ALLOC_TRACE");
  g_traceLeft.store(on && limit ? std::atol(limit) : 0, std::memory_order_relaxed);
}
}  // namespace cb::bench

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  Trace(size, "allocation");
  t_inNew = true;
  void* p = std::malloc(size ? size : 1);
  t_inNew = false;
  if (p) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
