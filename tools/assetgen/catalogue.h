// Everything the generator draws: sprite frames (pixel art at the base
// scale) and the separate pictures (drawn at each scale).
#pragma once

#include <vector>

#include "art/runner_art.h"
#include "art/ui_art.h"

namespace assetgen {

struct Catalogue {
  std::vector<Frame> frames;            // sprite-sheet frames, base scale
  std::vector<ScaledPicture> pictures;  // separate PNG files
};

Catalogue buildCatalogue();

}  // namespace assetgen
