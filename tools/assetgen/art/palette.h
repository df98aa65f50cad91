// The game's colours: a night city in warm television tones.
#pragma once

#include "core/image.h"

namespace assetgen::palette {

// Inline constants let each source file that includes this header share one definition. The fourth
// value here is alpha, and 0 makes the colour fully see-through.
inline constexpr Rgba kClear{0, 0, 0, 0};
// Besides outlines, the runner's eyes and the emblems' eyes use this colour, so a change shows in
// both.
inline constexpr Rgba kInk = Rgba::hex(0x140A1A);      // sprite outlines
inline constexpr Rgba kMoonRim = Rgba::hex(0xECEAFF);  // the rim outside the ink on actors
inline constexpr Rgba kInkSoft = Rgba::hex(0x3A2440);  // inner lines
inline constexpr Rgba kWhite = Rgba::hex(0xFFFFFF);
inline constexpr Rgba kCream = Rgba::hex(0xFFF4D6);
inline constexpr Rgba kYellow = Rgba::hex(0xFFF700);  // the HUD yellow
inline constexpr Rgba kGold = Rgba::hex(0xFFC23A);
inline constexpr Rgba kAmber = Rgba::hex(0xFF9A2E);
inline constexpr Rgba kOrange = Rgba::hex(0xF46A1F);
inline constexpr Rgba kRed = Rgba::hex(0xE03A3E);
inline constexpr Rgba kDeepRed = Rgba::hex(0x9E1F36);
inline constexpr Rgba kPink = Rgba::hex(0xFF9EC4);
inline constexpr Rgba kMagenta = Rgba::hex(0xD6336C);
inline constexpr Rgba kGreen = Rgba::hex(0x5BF100);  // the HUD green
inline constexpr Rgba kLeaf = Rgba::hex(0x3FBF5A);
inline constexpr Rgba kTeal = Rgba::hex(0x1FA39A);
inline constexpr Rgba kSky = Rgba::hex(0x3C9BE8);
inline constexpr Rgba kBlue = Rgba::hex(0x2F5FD8);
inline constexpr Rgba kNavy = Rgba::hex(0x24305E);
// Mixed with each power-up's glow to darken the inside of its bubble.
inline constexpr Rgba kIndigo = Rgba::hex(0x2E2255);
inline constexpr Rgba kPlum = Rgba::hex(0x4A2A5E);
inline constexpr Rgba kViolet = Rgba::hex(0x7A4FA8);
// The runner's ear and mouth use kSkinShade directly instead of deriving it from the costume's
// skin, so this pair should be changed together. The fighter's feet also use both, as shoe and
// sole colours, which makes them look bare.
inline constexpr Rgba kSkin = Rgba::hex(0xF2B98B);
inline constexpr Rgba kSkinShade = Rgba::hex(0xC98862);
inline constexpr Rgba kBrown = Rgba::hex(0x7A4A2A);
inline constexpr Rgba kDarkBrown = Rgba::hex(0x4A2C1C);
inline constexpr Rgba kGrey = Rgba::hex(0x8C8CA0);
inline constexpr Rgba kDarkGrey = Rgba::hex(0x4C4C60);
inline constexpr Rgba kWindowLit = Rgba::hex(0xFFD66B);
inline constexpr Rgba kWindowWarm = Rgba::hex(0xFFB347);
inline constexpr Rgba kWindowDark = Rgba::hex(0x2A2346);

}  // namespace assetgen::palette
