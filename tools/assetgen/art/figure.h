// A jointed little runner drawn as pixel art: a pose (joint angles) and a
// costume (proportions, colours, head gear) give one animation frame. Parts
// are drawn on layers, each outlined, back limbs first, so limbs read
// clearly against the body.
#pragma once

#include "core/image.h"
#include "core/painter.h"

namespace assetgen {

// Angles in degrees. A limb angle is measured from straight down, positive
// towards the front (the runner faces right).
struct Pose {
  float lean = 10;  // torso tilt forwards
  float frontThigh = 0, frontKnee = 10;
  float backThigh = 0, backKnee = 10;
  float frontUpper = 0, frontElbow = 80;
  float backUpper = 0, backElbow = 80;
  float lift = 0;        // pixels above the ground (feet normalised onto it first)
  bool grounded = true;  // put the lowest foot on the ground line
  float hipY = 30;       // hip height when not grounded
  float headTurn = 0;    // pixels the face looks up (negative) or down
};

enum class HeadGear { FlatCap, PlumberCap, Headband, Helmet, Quills };

struct Costume {
  HeadGear gear = HeadGear::FlatCap;
  float headR = 6.5f, torsoLen = 10, torsoR = 4.2f;
  float thighLen = 8, shinLen = 8, upperLen = 5.5f, foreLen = 5.5f;
  float legR = 2.2f, armR = 1.7f, footLen = 3.5f, footR = 1.9f;
  Rgba skin, hair, top, topShade, bottom, bottomShade, shoe, sole, hand, gear1, gear2;
  Rgba belly = Rgba();    // optional front panel (a muzzle/belly for the hedgehog)
  bool overalls = false;  // the bottom colour runs up the front of the torso with straps
  bool belt = false;      // a belt of colour gear2 at the waist
  bool moustache = false;
  bool cannon = false;  // the front forearm is an arm cannon
  Rgba cannonColour;
  bool shoulderPads = false;
  bool bareForearms = false;  // sleeves end at the elbow
  bool shoeStripe = false;    // a white stripe across the shoe
};

class Figure {
 public:
  static constexpr int kSize = 48;    // frame width and height, pixels
  static constexpr int kGround = 46;  // last pixel row of the feet

  // Draws one frame, kSize square.
  static Image draw(const Costume& costume, const Pose& pose);
};

// Composites a layer onto dst after giving it a one-pixel outline.
void drawOutlined(Image& dst, Image layer, Rgba ink);

}  // namespace assetgen
