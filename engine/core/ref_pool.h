#pragma once

#include <cstddef>
#include <cstdint>

namespace engine {

// Where the engine's objects live: nodes, actions and the rest of what
// derives from Ref. Blocks of one size class sit side by side in chunks, in
// the order they were made, and a freed block goes back to its class for the
// next object of that size. A scene's walks (entering, each frame's actions
// and drawing, the teardown) then read its nodes and actions as dense runs
// instead of wherever the general heap scattered them among vectors and
// strings, and freeing thousands of them costs a push each.
//
// Like Ref's count, the pool belongs to the game's thread. Chunks are kept
// for reuse, never given back: the objects are small and the game's count of
// them levels off within a run. Objects larger than kLargestPooled, and every
// object in a build with AddressSanitizer (which must see each block to
// catch a use after free), come from the general heap.
class RefPool {
 public:
  static constexpr size_t kGranule = 16;  // size classes step by this; it keeps blocks aligned
  static constexpr size_t kLargestPooled = 512;

  static void* allocate(size_t bytes);
  static void deallocate(void* block, size_t bytes) noexcept;

  // Blocks handed out from the pool since the start. A program that counts
  // the heap's allocations (to show that a steady frame makes none) adds
  // these, which its operator new does not see.
  static uint64_t pooledAllocationCount();
  // Whether blocks of this many bytes come from the pool.
  static bool pools(size_t bytes);
  // From now on every block comes from the heap, so that a program tracing
  // each operator new sees every object made. Only before the pool has
  // handed out its first block.
  static void takeEverythingFromTheHeap();
};

}  // namespace engine
