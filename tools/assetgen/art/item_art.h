// Pickups and effects: coins, the five power-ups, the stomp spark, blank.
#pragma once

#include <vector>

#include "art/runner_art.h"

namespace assetgen {

std::vector<Frame> coinFrames();     // "coin_1..3.png", 20 x 20
std::vector<Frame> powerUpFrames();  // "pup_<form>_1..6.png", 32 x 32
std::vector<Frame> hitFrames();      // "hit_1..6.png", 32 x 32
Image blankImage();                  // "blank.png", one transparent pixel

}  // namespace assetgen
