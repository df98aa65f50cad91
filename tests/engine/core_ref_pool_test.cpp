#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/ref_pool.h"

namespace engine::testing {
namespace {

template <size_t Bytes>
class Sized : public Ref {
 public:
  static Ptr<Sized> create() { return Ptr<Sized>(new Sized()); }
  unsigned char payload[Bytes] = {};
};

uintptr_t address(const void* p) {
  return reinterpret_cast<uintptr_t>(p);
}

// Objects of one size made one after another sit side by side, and a freed
// block is the next one handed out for that size, never for another.
TEST(RefPoolTest, ObjectsOfOneSizeAreNeighboursAndTheirBlocksAreReused) {
  if (!RefPool::pools(sizeof(Sized<100>)))
    GTEST_SKIP() << "this build takes every block from the heap";
  constexpr size_t kBlock =
      (sizeof(Sized<100>) + RefPool::kGranule - 1) / RefPool::kGranule * RefPool::kGranule;
  std::vector<Ptr<Sized<100>>> made;
  for (int i = 0; i < 4; ++i) made.push_back(Sized<100>::create());
  int neighbours = 0;
  for (size_t i = 1; i < made.size(); ++i) {
    neighbours += address(made[i].get()) - address(made[i - 1].get()) == kBlock ? 1 : 0;
    EXPECT_EQ(address(made[i].get()) % alignof(std::max_align_t), 0u);
  }
  EXPECT_GE(neighbours, 2);  // a chunk may end between two of them, once

  const void* freed = made[1].get();
  made[1] = nullptr;
  Ptr<Sized<200>> other = Sized<200>::create();  // another size class
  EXPECT_NE(static_cast<const void*>(other.get()), freed);
  made[1] = Sized<100>::create();
  EXPECT_EQ(static_cast<const void*>(made[1].get()), freed);
}

// Only blocks the pool hands out are counted by it (the heap's own counters
// see the rest), so an object made in a steady frame counts once either way.
TEST(RefPoolTest, ThePoolCountsTheBlocksItHandsOut) {
  const bool pooled = RefPool::pools(sizeof(Sized<8>));
  const uint64_t before = RefPool::pooledAllocationCount();
  { Ptr<Sized<8>> small = Sized<8>::create(); }
  { Ptr<Sized<8>> again = Sized<8>::create(); }  // the freed block, taken back
  { Ptr<Sized<2000>> large = Sized<2000>::create(); }
  EXPECT_FALSE(RefPool::pools(sizeof(Sized<2000>)));
  EXPECT_EQ(RefPool::pooledAllocationCount() - before, pooled ? 2u : 0u);
}

}  // namespace
}  // namespace engine::testing
