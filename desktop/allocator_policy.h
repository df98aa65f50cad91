#pragma once

#include <cstddef>

#include "engine/backend/sdl/decoding_watch.h"

// How the allocator places large blocks, by the work at hand.
//
// Decoding a picture makes buffers of many megabytes that are freed once the
// renderer has its copy. Mapped on their own, they go back to the system at
// once and the peak stays low; by default glibc raises its threshold after
// the first such free and keeps later ones on the heap, where they stay part
// of the process.
//
// A frame is the other way round: SDL's software renderer makes and frees a
// temporary picture of megabytes for some copies (a scaled picture that
// crosses the frame's edge, one faded out to nothing). Mapped and unmapped
// each time, every page of it faults again in every frame. Between
// decodings, such blocks come from the heap, and the heap keeps its free
// top, so each frame reuses what the last one freed.
//
// The settings hold for the whole process (every thread's arena). Only the
// host knows its allocator: elsewhere than glibc this does nothing.
class AllocatorPolicy : public engine::DecodingWatch {
 public:
  // While decoding: a block this large or larger is mapped on its own, and
  // a free top of the heap this large goes back to the system.
  static constexpr size_t kDecodingMapThreshold = 128 * 1024;
  static constexpr size_t kDecodingTrimThreshold = 128 * 1024;
  // Between decodings: above the software renderer's largest temporary (the
  // background crossing the frame's edge: about 25 MB at 2732x1536, 50 MB at
  // 3840x2160), and twice that for the free top kept.
  static constexpr size_t kFrameMapThreshold = 64 * 1024 * 1024;
  static constexpr size_t kFrameTrimThreshold = 128 * 1024 * 1024;

  // Starts in the decoding settings: start-up decodes the first pictures.
  AllocatorPolicy();

  void decodingBegins() override;
  // Back to the frame settings, with what decoding left free on the heap
  // given back to the system.
  void decodingEnds() override;
};
