// The city: wall tiles and roof pieces of the buildings, the scrolling
// skyline, the street lamps and the clouds.
#pragma once

#include <vector>

#include "art/runner_art.h"

namespace assetgen {

inline constexpr int kTile = 64;            // base-scale tile: window height / 6
inline constexpr int kRoofHeight = 32;      // covers the 0.47-tile strip above the walls
inline constexpr int kSkylineWidth = 686;   // design width + 2, and its period + 2
inline constexpr int kSkylineHeight = 224;  // the towers along the bottom
// The skyline frame carries its own night sky over the towers, 3.42 window
// heights of it: the camera follows the runner up to the highest point a
// jump can reach (a spin-jumping guest form climbs past 3.25 window heights
// before it is knocked back and coasts on), and the screen's top then shows
// the world 3.38 window heights up. Above the screen's resting view the sky
// deepens a shade into a starry zenith.
inline constexpr int kSkyHeight = 1312;
inline constexpr int kRestingSky = 576;  // the rows a resting camera can show

std::vector<Frame> buildingFrames();  // "building_1..4.png", tile square, seamless
std::vector<Frame> roofFrames();      // "roof_1..4.png", tile wide, kRoofHeight high
Image skylineTowers();                // the towers alone, kSkylineHeight high, clear above
Image skylineImage();                 // "background_1.png": night sky, stars, towers
Image lampImage();                    // "lamp.png"
Image cloudImage();                   // "cloud.png"

}  // namespace assetgen
