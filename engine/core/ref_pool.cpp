#include "engine/core/ref_pool.h"

#include <array>
#include <new>

#include "engine/core/assert.h"

namespace engine {
namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPoolInThisBuild = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPoolInThisBuild = false;
#else
constexpr bool kPoolInThisBuild = true;
#endif
#else
constexpr bool kPoolInThisBuild = true;
#endif

constexpr size_t kClasses = RefPool::kLargestPooled / RefPool::kGranule;
constexpr size_t kFirstChunkBytes = 4096;  // a class used by a handful of objects stays small
constexpr size_t kLargestChunkBytes = 64 * 1024;

// A freed block holds the link to the next free block of its class.
struct FreeBlock {
  FreeBlock* next;
};

struct SizeClass {
  FreeBlock* free = nullptr;  // freed blocks, the last freed first
  char* unused = nullptr;     // the current chunk's blocks never handed out
  char* chunkEnd = nullptr;
  size_t nextChunkBytes = kFirstChunkBytes;
};

struct Pool {
  std::array<SizeClass, kClasses> classes;
  uint64_t pooledAllocations = 0;
  bool heapOnly = !kPoolInThisBuild;
};

// Never destroyed: objects may be freed by other statics' destructors at exit.
Pool& pool() {
  static Pool* const instance = new Pool();
  return *instance;
}

bool takesFromPool(const Pool& p, size_t bytes) {
  return !p.heapOnly && bytes <= RefPool::kLargestPooled;
}

size_t classIndex(size_t bytes) {
  return bytes == 0 ? 0 : (bytes - 1) / RefPool::kGranule;
}

// Blocks are carved from a chunk in increasing addresses, so objects made
// one after another are neighbours.
void* carve(SizeClass& sizeClass, size_t blockBytes) {
  if (sizeClass.unused == nullptr ||
      static_cast<size_t>(sizeClass.chunkEnd - sizeClass.unused) < blockBytes) {
    const size_t chunkBytes = sizeClass.nextChunkBytes;
    sizeClass.unused = static_cast<char*>(::operator new(chunkBytes));
    sizeClass.chunkEnd = sizeClass.unused + chunkBytes;
    if (sizeClass.nextChunkBytes < kLargestChunkBytes) sizeClass.nextChunkBytes *= 2;
  }
  void* block = sizeClass.unused;
  sizeClass.unused += blockBytes;
  return block;
}

}  // namespace

bool RefPool::pools(size_t bytes) {
  return takesFromPool(pool(), bytes);
}

void RefPool::takeEverythingFromTheHeap() {
  Pool& p = pool();
  ENGINE_ASSERT(p.pooledAllocations == 0, "the pool has handed out blocks already");
  p.heapOnly = true;
}

void* RefPool::allocate(size_t bytes) {
  Pool& p = pool();
  if (!takesFromPool(p, bytes)) return ::operator new(bytes);
  ++p.pooledAllocations;
  const size_t index = classIndex(bytes);
  SizeClass& sizeClass = p.classes[index];
  if (FreeBlock* block = sizeClass.free) {
    sizeClass.free = block->next;
    return block;
  }
  return carve(sizeClass, (index + 1) * kGranule);
}

void RefPool::deallocate(void* block, size_t bytes) noexcept {
  if (block == nullptr) return;
  Pool& p = pool();
  if (!takesFromPool(p, bytes)) {
    ::operator delete(block);
    return;
  }
  SizeClass& sizeClass = p.classes[classIndex(bytes)];
  FreeBlock* freed = ::new (block) FreeBlock{sizeClass.free};
  sizeClass.free = freed;
}

uint64_t RefPool::pooledAllocationCount() {
  return pool().pooledAllocations;
}

}  // namespace engine
