// The celebratory burst of the game-over panel: "particle_texture.plist"
// and the sparkle picture it names.
#pragma once

#include <string>

#include "core/image.h"

namespace assetgen {

// The emitter's sizes, speeds and positions are in ipadhd points in every
// folder: the game scales the emitter node by ScreenHeightFactor.
std::string particlePlist();
// A soft white sparkle, 16 x 16 at the base scale, drawn at `scale`.
Image particleTexture(int scale);

}  // namespace assetgen
