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
// The skyline frame carries its own night sky over the towers: a window
// height and a half, the rows a resting camera can show. When the camera
// follows a high jump further up, the game fills the screen above the frame
// with the colour of its top row (kNightZenith), so the frame stays small
// enough for one sheet of at most 4096 pixels a side.
inline constexpr int kSkyHeight = 576;
// The sky's top row; the game's night fill above the frame has its colour.
inline constexpr Rgba kNightZenith = Rgba::hex(0x161040);

std::vector<Frame> buildingFrames();  // "building_1..4.png", tile square, seamless
std::vector<Frame> roofFrames();      // "roof_1..4.png", tile wide, kRoofHeight high
Image skylineTowers();                // the towers alone, kSkylineHeight high, clear above
Image skylineImage();                 // "background_1.png": night sky, stars, towers
Image lampImage();                    // "lamp.png"
Image cloudImage();                   // "cloud.png"

}  // namespace assetgen
