/*
 * Replaces the program's global operator new and delete with versions over malloc() and free()
 * that count allocations; array new goes through the plain one and so counts once.
 */
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/ref_pool.h"

namespace {
std::atomic<uint64_t> gAllocations{0};
}

namespace bench {
// The engine's objects come from its pool, which this operator new does not see.
uint64_t allocationCount() {
  return gAllocations.load(std::memory_order_relaxed) + engine::RefPool::pooledAllocationCount();
}
}  // namespace bench

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would look like exhausted memory here.
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
