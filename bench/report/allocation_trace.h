#pragma once

#include <cstddef>
#include <cstdint>

// Counts the process's heap allocations through operator new and, while
// armed, keeps the call stacks of the first few, so a report can say where
// a frame that should allocate nothing did allocate. Single-threaded, like
// the game. Replaces bench/alloc_counter in the report program.
class AllocationTrace {
 public:
  static constexpr int kKeptStacks = 4;
  static constexpr int kStackDepth = 24;

  static uint64_t count();
  // Starts keeping stacks afresh (the first kKeptStacks allocations from now).
  static void arm();
  static void disarm();
  static int keptStacks();
  // Writes kept stack `index` to stderr, one frame a line (symbol names need
  // the program linked with exported symbols).
  static void printStack(int index);

  // The return addresses of kept stack `index`, from the allocating call
  // outwards (this file's own frames left out); `depth` receives how many.
  static void* const* stack(int index, int& depth);
  // Writes `depth` return addresses as symbol lines to stderr.
  static void printFrames(void* const* frames, int depth);

  // Called by operator new.
  static void noteAllocation();
};
