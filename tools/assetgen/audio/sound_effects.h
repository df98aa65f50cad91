// The game's sound effects, synthesised: file name (under "Sounds/") and
// mono samples at 44.1 kHz.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "audio/synth.h"

namespace assetgen {

std::vector<std::pair<std::string, Samples>> soundEffects();

}  // namespace assetgen
