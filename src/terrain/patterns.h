#pragma once

#include <array>
#include <initializer_list>
#include <vector>

// The process-wide bags the terrain and the enemies draw from.
//
// Each list is filled at program start from the constant array of the same
// name without the underscore, and keeps its contents and order for the
// life of the process (a new terrain starts its own cursors at 0 over it).
// A list is read one entry at a time through a cursor owned by its reader;
// when the cursor reaches the end it goes back to 0 and the list is shuffled
// into a new random order (lrand48), except _blockTypes, a fixed cycle. A
// level refills a list from counts per value with fillFromCounts().
namespace pattern_lists {

// Buildings in a group before the next gap (1-5).
inline constexpr std::array<int, 30> patterns = {1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3,
                                                 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 5, 5, 5, 5, 5};
// Building widths in columns (2-4).
inline constexpr std::array<int, 17> widths = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
// Building heights in rows (1-4), or 0 for the height of the previous one.
inline constexpr std::array<int, 32> heights = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1,
                                                1, 1, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4};
// Wall looks of the groups (1-4), in this fixed order.
inline constexpr std::array<int, 38> types = {1, 2, 3, 4, 1, 3, 2, 4, 3, 2, 1, 4, 2,
                                              3, 1, 4, 2, 3, 1, 2, 3, 2, 3, 4, 1, 2,
                                              4, 3, 1, 3, 1, 4, 2, 4, 2, 1, 2, 3};
// Coin row of a block (0-3).
inline constexpr std::array<int, 24> coinsPatterns = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1,
                                                      1, 1, 1, 1, 2, 2, 2, 2, 2, 3, 3, 3};
// Kind of the next power-up (1-5).
inline constexpr std::array<int, 20> powerUpPatterns = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2,
                                                        3, 3, 3, 3, 3, 4, 4, 4, 4, 4};
// Type of the next enemy (1-4).
inline constexpr std::array<int, 20> enemiesPatterns = {1, 1, 1, 1, 1, 2, 2, 2, 2, 2,
                                                        3, 3, 3, 3, 3, 4, 4, 4, 4, 4};

extern std::vector<int> _blockPattern;
extern std::vector<int> _blockWidths;
extern std::vector<int> _blockHeights;
extern std::vector<int> _blockTypes;
extern std::vector<int> _coinsPatterns;
extern std::vector<int> _powerUpPatterns;
extern std::vector<int> _enemiesPatterns;

// Room kept in every list from the start, so that a level refill does not
// allocate during play unless its counts sum to more than this.
inline constexpr int kReservedEntries = 1024;

// Puts the list in a uniformly random order (Fisher-Yates on lrand48).
void shuffle(std::vector<int>& list);

// The entry at cursor; then the cursor advances, and at the end of the list
// goes back to 0 and the list is shuffled. A cursor past the end (the list
// was refilled shorter through another reader) starts again at 0 first.
int next(std::vector<int>& list, int& cursor);

// As next(), but the list is a fixed cycle: no shuffle at the wrap.
int nextInCycle(const std::vector<int>& list, int& cursor);

// Refills the list with counts[i] copies of firstValue + i, in that order,
// and shuffles it. Counts below zero, or counts that sum to zero, are a
// fatal error naming the list: a reader needs at least one entry.
void fillFromCounts(std::vector<int>& list, std::initializer_list<int> counts, int firstValue,
                    const char* listName);

}  // namespace pattern_lists
