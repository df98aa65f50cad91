// Encodes stereo PCM as a constant-bit-rate MP3 with LAME: no ID3 tag, an
// Info frame carrying the encoder delay and padding, nothing time-dependent.
// The music is resampled to 32 kHz at a modest bit rate: a track of a
// minute and a half stays under 700 KB, small enough for a browser to
// fetch with the pictures.
#pragma once

#include <vector>

#include "audio/synth.h"

namespace assetgen {

class Mp3Encoder {
 public:
  explicit Mp3Encoder(int kbps = 56, int sampleRate = 32000) : kbps_(kbps), rate_(sampleRate) {}
  // Throws std::runtime_error when LAME fails.
  std::vector<uint8_t> encode(const Samples& left, const Samples& right) const;

 private:
  int kbps_;
  int rate_;  // of the MP3, Hz
};

}  // namespace assetgen
