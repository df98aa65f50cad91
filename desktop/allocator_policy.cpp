#include "allocator_policy.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

void setThresholds([[maybe_unused]] size_t map, [[maybe_unused]] size_t trim) {
#ifdef __GLIBC__
  // Setting either also stops glibc from moving the thresholds on its own.
  mallopt(M_MMAP_THRESHOLD, static_cast<int>(map));
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(trim));
#endif
}

}  // namespace

AllocatorPolicy::AllocatorPolicy() {
  decodingBegins();
}

void AllocatorPolicy::decodingBegins() {
  setThresholds(kDecodingMapThreshold, kDecodingTrimThreshold);
}

void AllocatorPolicy::decodingEnds() {
  setThresholds(kFrameMapThreshold, kFrameTrimThreshold);
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}
