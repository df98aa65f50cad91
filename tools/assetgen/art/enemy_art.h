// The four rooftop enemies (all 40 x 40 at the base scale): idle frames,
// the dead picture and the sunglasses that fly off when one is stomped.
#pragma once

#include <vector>

#include "art/runner_art.h"

namespace assetgen {

// "Enemy%iIdle1..3.png", "Enemy%iDead.png", "Enemy%iExtra.png" for 1..4.
std::vector<Frame> enemyFrames();

}  // namespace assetgen
