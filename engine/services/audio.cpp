/*
 * Draws effect handles from one atomic counter, so concurrent callers get different numbers
 * without taking a lock.
 */
#include "engine/services/audio.h"

#include <atomic>

namespace engine {

Audio::Handle Audio::newEffectHandle() {
  static std::atomic<Handle> next{1};
  Handle handle = next.fetch_add(1, std::memory_order_relaxed);
  if (handle == 0) handle = next.fetch_add(1, std::memory_order_relaxed);  // after 2^32 plays
  return handle;
}

}  // namespace engine
