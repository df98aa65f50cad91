// Full-screen pictures: the television bezel piece, the static tile, the
// title picture and the five tutorial pages.
#pragma once

#include <vector>

#include "art/ui_art.h"

namespace assetgen {

// tv_oct.png: one eighth of the bezel. Its top edge is the screen's edge and
// its left end the corner; the corner square (kTvDepth x kTvDepth) is
// symmetric across its diagonal, so a piece and its mirrored, turned
// neighbour draw the same pixels there.
inline constexpr int kTvLength = 344;  // > half the design width (683 / 2)
inline constexpr int kTvDepth = 40;    // band + corner radius
inline constexpr int kTvBand = 6;      // thickness of the straight band
inline constexpr int kNoiseTile = 96;  // <= half of the smallest visible height

std::vector<ScaledPicture> screenPictures();  // tv_oct, noise, MainMenu, tutorial1..5

}  // namespace assetgen
