#pragma once

#include <cstddef>

namespace engine {

// How many items ahead the frame's walks ask for memory: far enough that a
// node's lines arrive from main memory while the ones before it are worked
// on, near enough that they are still cached when the walk gets there.
inline constexpr size_t kPrefetchAhead = 8;

// Asks the processor to start loading the cache lines of [object, object +
// bytes) for reading; only a hint, never a fault (null is fine). A scene of
// thousands of nodes outgrows the caches, and each walk (actions, steps,
// drawing) chases pointers the hardware cannot guess.
inline void prefetchObject(const void* object, size_t bytes) {
  if (object == nullptr) return;
  constexpr size_t kLine = 64;
  const char* const begin = static_cast<const char*>(object);
  for (size_t offset = 0; offset < bytes; offset += kLine) __builtin_prefetch(begin + offset);
  // The last line, when the object starts part-way into its first one.
  __builtin_prefetch(begin + bytes - 1);
}

}  // namespace engine
