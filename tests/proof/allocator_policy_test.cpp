// The host's allocator settings, seen through glibc's own account of its
// heap: between decodings a frame's temporary picture of megabytes comes from
// the heap and its memory stays for the next frame; while decoding, such a
// block is mapped on its own and goes back to the system when freed; and the
// end of a decoding gives back what the frames left free.
#include "allocator_policy.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

// Under AddressSanitizer the sanitizer's allocator serves every block: the
// settings do nothing there, and nothing here applies.
#if defined(__SANITIZE_ADDRESS__)
#define TELLARUNE_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TELLARUNE_SANITIZER_ALLOCATOR 1
#endif
#endif

namespace {

#if defined(__GLIBC__) && !defined(TELLARUNE_SANITIZER_ALLOCATOR)

// The software renderer's largest temporary at 2732x1536: the background,
// 2744x2304 pixels of four bytes.
constexpr size_t kFrameTemporary = size_t{2744} * 2304 * 4;

struct Heap {
  size_t mapped;   // blocks mapped on their own, bytes
  size_t arena;    // the heap itself, bytes
  size_t freeTop;  // what a trim could give back at its top, bytes
};

Heap heapNow() {
  const struct mallinfo2 info = mallinfo2();
  return {info.hblkhd, info.arena, info.keepcost};
}

// Through pointers the compiler cannot see through, so that it keeps every
// allocation (it may drop a malloc and free pair it can see whole). Touched,
// as a picture would be.
void* allocateTouched(size_t bytes) {
  void* (*volatile allocate)(size_t) = std::malloc;
  void* block = allocate(bytes);
  if (block != nullptr) std::memset(block, 0x5a, bytes);
  return block;
}

void release(void* block) {
  void (*volatile freeBlock)(void*) = std::free;
  freeBlock(block);
}

TEST(AllocatorPolicy, AFramesLargeTemporaryComesFromTheHeapAndStaysForTheNextFrame) {
  AllocatorPolicy policy;
  policy.decodingEnds();
  const Heap before = heapNow();
  void* first = allocateTouched(kFrameTemporary);
  ASSERT_NE(first, nullptr);
  const Heap held = heapNow();
  EXPECT_EQ(held.mapped, before.mapped) << "mapped on its own";
  EXPECT_GE(held.arena, before.arena + kFrameTemporary);
  release(first);
  const Heap freed = heapNow();
  EXPECT_EQ(freed.arena, held.arena) << "the heap gave its top back";

  void* second = allocateTouched(kFrameTemporary);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(heapNow().arena, held.arena) << "the next frame's temporary did not reuse the memory";
  release(second);
}

TEST(AllocatorPolicy, WhileDecodingALargeBlockIsMappedOnItsOwnAndGivenBack) {
  AllocatorPolicy policy;
  policy.decodingEnds();
  policy.decodingBegins();
  const Heap before = heapNow();
  // A decoded picture of 512x512 pixels: one megabyte.
  void* picture = allocateTouched(size_t{1} << 20);
  ASSERT_NE(picture, nullptr);
  EXPECT_GE(heapNow().mapped, before.mapped + (size_t{1} << 20));
  release(picture);
  EXPECT_EQ(heapNow().mapped, before.mapped);
  policy.decodingEnds();
}

TEST(AllocatorPolicy, TheEndOfADecodingGivesBackWhatTheFramesLeftFree) {
  AllocatorPolicy policy;
  policy.decodingEnds();
  release(allocateTouched(kFrameTemporary));
  ASSERT_GE(heapNow().freeTop, kFrameTemporary);
  policy.decodingBegins();
  policy.decodingEnds();
  EXPECT_LT(heapNow().freeTop, kFrameTemporary / 16);
}

#endif

}  // namespace
