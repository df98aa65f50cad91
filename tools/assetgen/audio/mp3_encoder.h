// Encodes stereo PCM as a constant-bit-rate MP3 with LAME: no ID3 tag, an
// Info frame carrying the encoder delay and padding, nothing time-dependent.
#pragma once

#include <vector>

#include "audio/synth.h"

namespace assetgen {

class Mp3Encoder {
 public:
  explicit Mp3Encoder(int kbps = 128) : kbps_(kbps) {}
  // Throws std::runtime_error when LAME fails.
  std::vector<uint8_t> encode(const Samples& left, const Samples& right) const;

 private:
  int kbps_;
};

}  // namespace assetgen
