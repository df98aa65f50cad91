/*
 * Deals out values from shared lists so that one full pass over an unchanged list yields each
 * entry exactly once, in shuffled or fixed order. The lists are global but the cursors belong to
 * the readers, so a refill or shuffle is seen by all readers while their cursors stay where they
 * were. Whoever refills a list resets its own cursor, and the reading functions bring back one
 * that is out of range.
 */
#include "terrain/patterns.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

#include "engine/core/assert.h"

namespace pattern_lists {

namespace {

template <size_t N>
constexpr int countOf(const std::array<int, N>& list, int value) {
  // std::count can be evaluated at compile time from C++20 on, which the checks below depend on.
  return static_cast<int>(std::count(list.begin(), list.end(), value));
}

// The default bags hold exactly these counts per value.
static_assert(countOf(patterns, 1) == 4 && countOf(patterns, 2) == 8 && countOf(patterns, 3) == 5 &&
              countOf(patterns, 4) == 8 && countOf(patterns, 5) == 5);
static_assert(countOf(widths, 3) == 17);
static_assert(countOf(heights, 0) == 10 && countOf(heights, 1) == 8 && countOf(heights, 2) == 8 &&
              countOf(heights, 3) == 4 && countOf(heights, 4) == 2);
// The four counts must add up to the array's full size, 38, so no entry can be 0, which the
// terrain reads as no look chosen yet.
static_assert(countOf(types, 1) + countOf(types, 2) + countOf(types, 3) + countOf(types, 4) == 38);
static_assert(countOf(coinsPatterns, 0) == 10 && countOf(coinsPatterns, 1) == 6 &&
              countOf(coinsPatterns, 2) == 5 && countOf(coinsPatterns, 3) == 3);
static_assert(countOf(powerUpPatterns, 1) == 5 && countOf(powerUpPatterns, 2) == 5 &&
              countOf(powerUpPatterns, 3) == 5 && countOf(powerUpPatterns, 4) == 5);
static_assert(countOf(enemiesPatterns, 1) == 5 && countOf(enemiesPatterns, 2) == 5 &&
              countOf(enemiesPatterns, 3) == 5 && countOf(enemiesPatterns, 4) == 5);

template <size_t N>
std::vector<int> startingList(const std::array<int, N>& source) {
  std::vector<int> list;
  list.reserve(std::max<size_t>(N, kReservedEntries));
  // assign() reuses the reserved storage, so the capacity stays at 1024 or more.
  list.assign(source.begin(), source.end());
  return list;
}

}  // namespace

// These lists are filled during dynamic initialisation, so a static object in another source file
// cannot count on finding them filled.
std::vector<int> _blockPattern = startingList(patterns);
std::vector<int> _blockWidths = startingList(widths);
std::vector<int> _blockHeights = startingList(heights);
std::vector<int> _blockTypes = startingList(types);
std::vector<int> _coinsPatterns = startingList(coinsPatterns);
std::vector<int> _powerUpPatterns = startingList(powerUpPatterns);
std::vector<int> _enemiesPatterns = startingList(enemiesPatterns);

void shuffle(std::vector<int>& list) {
  for (size_t i = list.size(); i > 1; --i) {
    // j may equal i - 1, which leaves the entry in place. A list of n entries takes n - 1 draws,
    // and one of 0 or 1 entries takes none.
    const size_t j = static_cast<size_t>(lrand48()) % i;
    std::swap(list[i - 1], list[j]);
  }
}

int next(std::vector<int>& list, int& cursor) {
  ENGINE_ASSERT(!list.empty(), "a pattern list is empty");
  if (cursor < 0 || static_cast<size_t>(cursor) >= list.size()) cursor = 0;
  // The value is read before the wrap, because the shuffle may move another entry into this slot.
  // With 3 entries and the cursor at 2, the call returns the last entry, sets the cursor to 0 and
  // shuffles; the same value can therefore come twice in a row across the wrap.
  const int value = list[static_cast<size_t>(cursor)];
  if (static_cast<size_t>(++cursor) >= list.size()) {
    cursor = 0;
    shuffle(list);
  }
  return value;
}

int nextInCycle(const std::vector<int>& list, int& cursor) {
  ENGINE_ASSERT(!list.empty(), "a pattern list is empty");
  if (cursor < 0 || static_cast<size_t>(cursor) >= list.size()) cursor = 0;
  const int value = list[static_cast<size_t>(cursor)];
  if (static_cast<size_t>(++cursor) >= list.size()) cursor = 0;
  return value;
}

void fillFromCounts(std::vector<int>& list, std::initializer_list<int> counts, int firstValue,
                    const char* listName) {
  long total = 0;
  for (int count : counts) {
    if (count < 0) {
      ENGINE_FATAL(std::string(listName) + ": a count is below zero (" + std::to_string(count) +
                   ")");
      return;
    }
    total += count;
  }
  if (total == 0) {
    ENGINE_FATAL(std::string(listName) + ": the counts sum to zero, the list would be empty");
    return;
  }
  // Both failing paths return before this point, so a refused refill leaves the old entries
  // untouched.
  list.clear();
  int value = firstValue;
  for (int count : counts) {
    // A count of zero adds nothing, yet the value still advances: counts 0, 2, 1 from first value
    // 2 give 3, 3, 4.
    list.insert(list.end(), static_cast<size_t>(count), value);
    ++value;
  }
  shuffle(list);
}

}  // namespace pattern_lists
