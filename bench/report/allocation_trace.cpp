#include "allocation_trace.h"

#include <execinfo.h>
#include <unistd.h>

#include <cstdlib>
#include <new>

namespace {

// The trace's state: plain statics, as operator new must reach them without
// constructing anything.
uint64_t gAllocations = 0;
bool gArmed = false;
int gKept = 0;
void* gStacks[AllocationTrace::kKeptStacks][AllocationTrace::kStackDepth];
int gDepths[AllocationTrace::kKeptStacks];

}  // namespace

uint64_t AllocationTrace::count() {
  return gAllocations;
}

void AllocationTrace::arm() {
  gKept = 0;
  gArmed = true;
}

void AllocationTrace::disarm() {
  gArmed = false;
}

int AllocationTrace::keptStacks() {
  return gKept;
}

void* const* AllocationTrace::stack(int index, int& depth) {
  depth = 0;
  if (index < 0 || index >= gKept) return nullptr;
  // Skips this file's own two frames (noteAllocation, operator new).
  const int skip = gDepths[index] > 2 ? 2 : 0;
  depth = gDepths[index] - skip;
  return gStacks[index] + skip;
}

void AllocationTrace::printStack(int index) {
  int depth = 0;
  void* const* frames = stack(index, depth);
  printFrames(frames, depth);
}

void AllocationTrace::printFrames(void* const* frames, int depth) {
  if (frames != nullptr && depth > 0) backtrace_symbols_fd(frames, depth, STDERR_FILENO);
}

// Kept out of line, so that a stack always starts with this function and
// operator new, which printStack() skips.
__attribute__((noinline)) void AllocationTrace::noteAllocation() {
  ++gAllocations;
  if (!gArmed || gKept >= kKeptStacks) return;
  // backtrace() reaches malloc only (to load the unwinder, once), never
  // operator new, so this does not recurse.
  gArmed = false;
  gDepths[gKept] = backtrace(gStacks[gKept], kStackDepth);
  ++gKept;
  gArmed = true;
}

void* operator new(std::size_t size) {
  AllocationTrace::noteAllocation();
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
