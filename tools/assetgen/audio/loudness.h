// Integrated loudness as broadcast meters measure it (K-weighted, gated,
// in LUFS), and a matcher that brings a sound to a chosen loudness without
// letting any sample pass a ceiling. Every effect is matched to one
// loudness and the music to a few LU below it, so no sound jumps out of
// the mix and none is lost under the music.
#pragma once

#include <vector>

namespace assetgen {

class Loudness {
 public:
  using Channel = std::vector<float>;

  // Integrated loudness in LUFS of one or two channels (each weighted 1) at
  // `sampleRate`: 400 ms blocks every 100 ms, K-weighted, an absolute gate
  // at -70 LUFS and a relative gate 10 LU under the loudness of the blocks
  // that pass it. A sound shorter than a block is measured as one block:
  // itself followed by silence. Silence gives -70.
  static double integrated(const std::vector<const Channel*>& channels, int sampleRate);

  // The largest absolute sample value.
  static float peak(const std::vector<const Channel*>& channels);

  // Scales the channels to `targetLufs`; where that would take a sample
  // past `ceiling`, a look-ahead limiter (1 ms down, 60 ms back up) holds it
  // there, and the gain is found again so the limited sound still meets
  // the target within 0.1 LU.
  static void match(const std::vector<Channel*>& channels, int sampleRate, double targetLufs,
                    float ceiling);
};

}  // namespace assetgen
