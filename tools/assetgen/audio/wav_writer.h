// 16-bit PCM WAV files.
#pragma once

#include <string>
#include <vector>

#include "audio/synth.h"

namespace assetgen {

// Mono samples in [-1, 1] (clipped) to a canonical 44-byte-header WAV.
std::vector<uint8_t> encodeWav(const Samples& mono);
void writeFile(const std::string& path, const std::vector<uint8_t>& bytes);
void writeFile(const std::string& path, const std::string& text);

}  // namespace assetgen
