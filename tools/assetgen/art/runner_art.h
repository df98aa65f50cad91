// The runner's frames in its six forms, the hit-pause puff and the hat.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "core/image.h"

namespace assetgen {

using Frame = std::pair<std::string, Image>;

// Every runner frame is Figure::kSize square (48 x 48 at the base scale),
// the feet on row Figure::kGround, so a change of form or frame never moves
// the sprite.
std::vector<Frame> runnerFrames();
std::vector<Frame> puffFrames();  // "puff_1.png" .. "puff_6.png", 32 x 32
Image hatImage();                 // "hat.png", the plain runner's cap

}  // namespace assetgen
