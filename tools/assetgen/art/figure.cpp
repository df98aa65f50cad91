/*
 * Turns a pose's joint angles into screen positions and paints the runner from them. Figure::draw
 * settles the hip height, has solve work out the joints, then paints back arm, back leg, torso
 * with head, front leg and front arm in that order. Each of those five goes on a fresh layer,
 * which drawOutlined inks and lays over the frame, so later parts cover earlier ones. The painters
 * receive finished positions and do no posing of their own. Image y grows downwards, which decides
 * the signs in the trigonometry here.
 */
#include "art/figure.h"

#include <algorithm>
#include <cmath>

#include "art/palette.h"

namespace assetgen {

namespace {

constexpr float kDeg = 3.14159265f / 180.0f;

struct V {
  float x, y;
};
V operator+(V a, V b) {
  return {a.x + b.x, a.y + b.y};
}
V operator*(V a, float k) {
  return {a.x * k, a.y * k};
}
// Unit vector of a limb angle (degrees from straight down, positive forwards).
V down(float deg) {
  // Sine goes to x and cosine to y because angles start at straight down: 0 gives (0, 1), 90 gives
  // (1, 0) towards the front, and 180 gives (0, -1), an arm held overhead.
  return {std::sin(deg * kDeg), std::cos(deg * kDeg)};
}

// Joint positions in frame pixels. The shin and fore values are absolute bone angles in degrees;
// leg needs the shin's to set the foot square to it.
struct Joints {
  V hip, neck, head, shoulder;
  V frontKnee, frontAnkle, backKnee, backAnkle;
  V frontElbow, frontHand, backElbow, backHand;
  float frontShin, backShin, frontFore, backFore;
};

// Works outwards from the hip, so a joint must be set before those that hang from it. hipY shifts
// every joint by the same amount and changes no angle, which lets Figure::draw solve once at
// height 0 just to measure.
Joints solve(const Costume& c, const Pose& p, float hipY) {
  Joints j{};
  j.hip = {23.0f, hipY};
  // The cosine is negated because up means smaller y; a positive lean moves the neck forwards.
  const V up = {std::sin(p.lean * kDeg), -std::cos(p.lean * kDeg)};
  j.neck = j.hip + up * c.torsoLen;
  j.shoulder = j.hip + up * (c.torsoLen - 1.5f);
  j.head = j.neck + up * (c.headR - 0.5f) + V{0.8f, 0};
  // Knee angles are relative to the thigh and fold the shin backwards, hence the subtraction:
  // thigh 70 with knee 105 leaves the shin at -35, trailing behind the knee.
  j.frontShin = p.frontThigh - p.frontKnee;
  j.backShin = p.backThigh - p.backKnee;
  j.frontKnee = j.hip + down(p.frontThigh) * c.thighLen;
  j.frontAnkle = j.frontKnee + down(j.frontShin) * c.shinLen;
  j.backKnee = j.hip + down(p.backThigh) * c.thighLen;
  j.backAnkle = j.backKnee + down(j.backShin) * c.shinLen;
  // Elbows fold forwards, so they are added: upper arm 65 plus elbow 25 holds the forearm at 90,
  // level and pointing ahead.
  j.frontFore = p.frontUpper + p.frontElbow;
  j.backFore = p.backUpper + p.backElbow;
  j.frontElbow = j.shoulder + down(p.frontUpper) * c.upperLen;
  j.frontHand = j.frontElbow + down(j.frontFore) * c.foreLen;
  j.backElbow = j.shoulder + down(p.backUpper) * c.upperLen;
  j.backHand = j.backElbow + down(j.backFore) * c.foreLen;
  return j;
}

Image blank() {
  return Image(Figure::kSize, Figure::kSize);
}

// Knee and ankle come from solve, and shin must be the angle of that same leg or the foot will not
// sit square. The back leg takes darker colours so the two can be told apart when they cross.
void leg(Image& layer, const Costume& c, V hip, V knee, V ankle, float shin, bool back) {
  Painter p(layer, 1, false);
  const Rgba pants = back ? c.bottomShade : c.bottom;
  p.capsule(hip.x, hip.y, knee.x, knee.y, c.legR + 0.3f, P(pants));
  p.capsule(knee.x, knee.y, ankle.x, ankle.y, c.legR, P(pants));
  // The foot points forwards, square to the shin.
  const V fwd = {std::cos(shin * kDeg), -std::sin(shin * kDeg)};
  const V toe = ankle + fwd * c.footLen;
  const Rgba shoe = back ? shade(c.shoe, 0.8f) : c.shoe;
  p.capsule(ankle.x - fwd.x * 0.5f, ankle.y - fwd.y * 0.5f, toe.x, toe.y, c.footR, P(shoe));
  // Sole line on the underside.
  const V under = {-fwd.y, fwd.x};
  // The line's own radius of 0.6 is taken off the offset so that its outer edge meets the foot's:
  // with footR 1.9 the line runs 1.3 from the foot's axis, and 1.3 + 0.6 = 1.9.
  const V s0 = ankle + under * (c.footR - 0.6f), s1 = toe + under * (c.footR - 0.6f);
  p.capsule(s0.x, s0.y, s1.x, s1.y, 0.6f, P(back ? shade(c.sole, 0.8f) : c.sole));
  if (c.shoeStripe) {
    const V m = ankle + fwd * (c.footLen * 0.45f);
    p.capsule(m.x - under.x * 1.2f, m.y - under.y * 1.2f, m.x + under.x * 0.2f,
              m.y + under.y * 0.2f, 0.55f, P(palette::kWhite));
  }
}

void arm(Image& layer, const Costume& c, V shoulder, V elbow, V hand, bool back, bool front) {
  Painter p(layer, 1, false);
  const Rgba sleeve = back ? c.topShade : c.top;
  p.capsule(shoulder.x, shoulder.y, elbow.x, elbow.y, c.armR + 0.2f, P(sleeve));
  Rgba fore = c.bareForearms ? (back ? c.skin : c.skin) : sleeve;
  if (back && c.bareForearms) fore = shade(c.skin, 0.85f);
  // The cannon takes the place of both forearm and hand, so this branch returns before they are
  // painted. The upper arm above keeps its normal sleeve.
  if (front && c.cannon) {
    p.capsule(elbow.x, elbow.y, hand.x, hand.y, c.armR + 1.4f, P(c.cannonColour));
    const V dir = {(hand.x - elbow.x), (hand.y - elbow.y)};
    // The floor of 0.01 avoids a division by zero if hand and elbow coincide, as they would with a
    // foreLen of 0.
    const float len = std::max(0.01f, std::hypot(dir.x, dir.y));
    const V tip = hand + V{dir.x / len, dir.y / len} * 1.5f;
    p.circle(tip.x, tip.y, 1.6f, P(shade(c.cannonColour, 0.55f)));
    return;
  }
  p.capsule(elbow.x, elbow.y, hand.x, hand.y, c.armR, P(fore));
  p.circle(hand.x, hand.y, c.armR + 0.6f, P(back ? shade(c.hand, 0.85f) : c.hand));
}

// Paint order matters within this layer: overalls go over the shirt and belly, then the belt, then
// the pad. The head follows on the same layer, so it covers whatever it overlaps and shares one
// outline with the torso.
void torso(Image& layer, const Costume& c, const Joints& j) {
  Painter p(layer, 1, false);
  p.capsule(j.hip.x, j.hip.y, j.neck.x, j.neck.y + 1.5f, c.torsoR, P(c.top));
  // Shade along the back.
  p.capsule(j.hip.x - 2.6f, j.hip.y, j.neck.x - 2.6f, j.neck.y + 2.0f, 1.2f, P(c.topShade));
  // An alpha of 0 means the costume has no front panel.
  if (c.belly.a) {
    p.ellipse((j.hip.x + j.neck.x) * 0.5f + 1.8f, (j.hip.y + j.neck.y) * 0.5f + 1.5f, 2.4f, 3.6f,
              P(c.belly));
  }
  if (c.overalls) {
    // V has no subtraction, so adding hip * -1 gives the hip-to-neck vector. The bib ends 45% of
    // the way up it: about 4 pixels above the hip for a torsoLen of 9. The belt below uses the
    // same form at 18%.
    const V mid = j.hip + (j.neck + j.hip * -1.0f) * 0.45f;
    p.capsule(j.hip.x, j.hip.y, mid.x, mid.y, c.torsoR, P(c.bottom));
    // Straps up to the shoulders and a pair of buttons.
    p.capsule(mid.x + 1.5f, mid.y, j.shoulder.x + 1.2f, j.shoulder.y, 0.7f, P(c.bottom));
    p.capsule(mid.x - 2.0f, mid.y, j.shoulder.x - 2.2f, j.shoulder.y, 0.7f, P(c.bottom));
    p.rect(std::round(mid.x + 1), std::round(mid.y), 1, 1, P(palette::kGold));
  }
  if (c.belt) {
    const V w = j.hip + (j.neck + j.hip * -1.0f) * 0.18f;
    p.capsule(w.x - c.torsoR + 0.5f, w.y, w.x + c.torsoR - 0.5f, w.y - 0.3f, 0.9f, P(c.gear2));
  }
  if (c.shoulderPads) p.circle(j.shoulder.x, j.shoulder.y + 0.5f, 3.6f, P(c.gear1));
}

// Helmet and Quills paint a whole head and return; the other gear shares the face below and adds
// its hat in the second switch. look is added to eye or visor y, so -1 raises the gaze by one
// pixel while the head stays put.
void head(Image& layer, const Costume& c, const Joints& j, const Pose& pose) {
  Painter p(layer, 1, false);
  const V h = j.head;
  const float r = c.headR;
  const float look = pose.headTurn;
  switch (c.gear) {
    case HeadGear::Helmet: {
      p.circle(h.x, h.y, r + 0.4f, P(c.gear1));
      // A rounded visor across the front.
      p.roundedRect(h.x - 0.5f, h.y - 2.2f + look, r + 0.2f, 4.2f, 1.8f, P(c.gear2));
      p.rect(h.x + 1.5f, h.y - 1.6f + look, 2, 1, P(palette::kWhite.withAlpha(220)));
      // Crest stripe.
      p.capsule(h.x - r + 1, h.y - 1, h.x - 1, h.y - r + 0.5f, 0.8f, P(shade(c.gear1, 0.75f)));
      return;
    }
    case HeadGear::Quills: {
      // Three quills sweeping back from the head.
      const Rgba q = c.hair;
      p.polygon({{h.x - 2, h.y - r + 1}, {h.x - r - 6, h.y - 4}, {h.x - 1, h.y - 2}}, P(q));
      p.polygon({{h.x - 3, h.y - 2}, {h.x - r - 7, h.y + 1.5f}, {h.x - 1, h.y + 1}}, P(q));
      p.polygon({{h.x - 3, h.y + 1}, {h.x - r - 4, h.y + 6}, {h.x, h.y + 3}}, P(q));
      p.polygon({{h.x - 1, h.y - r + 0.5f}, {h.x + 1, h.y - r - 3}, {h.x + 2.5f, h.y - r + 1}},
                P(q));
      p.circle(h.x, h.y, r, P(q));
      // Muzzle and a big eye.
      p.ellipse(h.x + 3.2f, h.y + 2.4f, 3.0f, 2.2f, P(c.skin));
      p.ellipse(h.x + 2.2f, h.y - 1.2f + look, 2.2f, 2.6f, P(palette::kWhite));
      p.rect(std::round(h.x + 3), std::round(h.y - 2 + look), 1, 2, P(palette::kInk));
      p.rect(std::round(h.x + 6), std::round(h.y + 1.5f), 1, 1, P(palette::kInk));
      return;
    }
    default:
      break;
  }
  // Hair behind, then the face.
  p.circle(h.x - 0.6f, h.y - 0.4f, r, P(c.hair));
  p.circle(h.x + 0.4f, h.y + 0.4f, r - 0.6f, P(c.skin));
  p.rect(std::round(h.x - r + 0.5f), std::round(h.y - 2), 3, 4, P(c.hair));  // back of the head
  // Ear.
  p.rect(std::round(h.x - 1), std::round(h.y), 2, 2, P(palette::kSkinShade));
  // Eye and brow.
  const float ex = std::round(h.x + 3), ey = std::round(h.y - 1 + look);
  // Eye and brow share coordinates rounded to whole pixels, so they keep their spacing as the head
  // centre moves by fractions between frames.
  p.rect(ex, ey, 1, 2, P(palette::kInk));
  p.rect(ex - 1, ey - 1, 3, 1, P(shade(c.hair, 0.8f)));
  if (c.moustache) p.rect(ex - 1, ey + 3, 4, 1.5f, P(c.hair));
  if (!c.moustache) p.rect(ex, ey + 4, 2, 1, P(palette::kSkinShade));
  // Hats come last because they must cover the hair and the top of the face.
  switch (c.gear) {
    case HeadGear::FlatCap:
      // Flat cap with a short brim to the front.
      p.ellipse(h.x - 0.3f, h.y - r + 2.2f, r + 0.6f, 3.0f, P(c.gear1));
      p.rect(std::round(h.x - r - 0.4f), std::round(h.y - r + 2), r * 2 + 0.5f, 2, P(c.gear1));
      p.capsule(h.x + 2, h.y - r + 3.6f, h.x + r + 2.8f, h.y - r + 3.9f, 1.0f, P(c.gear2));
      p.rect(std::round(h.x - 3), std::round(h.y - r + 0.5f), 3, 1, P(shade(c.gear1, 1.2f)));
      break;
    case HeadGear::PlumberCap:
      p.ellipse(h.x - 0.5f, h.y - r + 2.4f, r + 0.8f, 3.6f, P(c.gear1));
      p.rect(std::round(h.x - r - 0.4f), std::round(h.y - r + 2), r * 2 + 0.5f, 2.5f, P(c.gear1));
      p.capsule(h.x + 1, h.y - r + 4.3f, h.x + r + 3.5f, h.y - r + 4.5f, 1.1f, P(c.gear1));
      p.circle(h.x + 0.5f, h.y - r + 1.6f, 1.4f, P(palette::kWhite));
      break;
    case HeadGear::Headband:
      // Spiky hair over a red band whose tails fly back.
      p.polygon({{h.x - r, h.y - 2},
                 {h.x - r + 1, h.y - r - 2},
                 {h.x - 1, h.y - r + 0.5f},
                 {h.x + 1, h.y - r - 2.5f},
                 {h.x + 3, h.y - r + 1},
                 {h.x + r + 0.5f, h.y - 3}},
                P(c.hair));
      p.rect(std::round(h.x - r + 0.2f), std::round(h.y - 3.5f), r * 2 + 0.3f, 2, P(c.gear1));
      p.capsule(h.x - r, h.y - 2.5f, h.x - r - 5, h.y - 1, 0.8f, P(c.gear1));
      p.capsule(h.x - r, h.y - 2.0f, h.x - r - 4, h.y + 2, 0.7f, P(c.gear1));
      break;
    default:
      break;
  }
}

}  // namespace

void drawOutlined(Image& dst, Image layer, Rgba ink) {
  // Inking the layer before it is composited gives the part its own edge over what lies beneath.
  // Outlining the finished frame instead would ink just the outer silhouette.
  layer.outline(ink);
  dst.draw(layer, 0, 0);
}

Image Figure::draw(const Costume& c, const Pose& pose) {
  float hipY = pose.hipY;
  if (pose.grounded) {
    // Put the lowest foot's sole on the ground row.
    const Joints probe = solve(c, pose, 0);
    // With the hip at 0, ankle y is the leg's reach below it, and footR adds the sole. For the
    // default pose that is 8 + 7.88 + 1.9 = 17.78, so the hip lands at 46.5 - 17.78 = 28.72.
    const float lowest = std::max(probe.frontAnkle.y, probe.backAnkle.y) + c.footR;
    hipY = kGround + 0.5f - lowest;
  }
  // Lift comes off after grounding; taken earlier, it would be cancelled by the placement on the
  // ground row.
  hipY -= pose.lift;
  const Joints j = solve(c, pose, hipY);

  Image frame = blank();
  Image layer = blank();
  arm(layer, c, j.shoulder, j.backElbow, j.backHand, true, false);
  drawOutlined(frame, layer, palette::kInk);

  // The layer must start empty for each part, or the previous part would be painted again on top.
  layer = blank();
  leg(layer, c, j.hip, j.backKnee, j.backAnkle, j.backShin, true);
  drawOutlined(frame, layer, palette::kInk);

  layer = blank();
  torso(layer, c, j);
  head(layer, c, j, pose);
  drawOutlined(frame, layer, palette::kInk);

  layer = blank();
  leg(layer, c, j.hip, j.frontKnee, j.frontAnkle, j.frontShin, false);
  drawOutlined(frame, layer, palette::kInk);

  layer = blank();
  arm(layer, c, j.shoulder, j.frontElbow, j.frontHand, false, true);
  drawOutlined(frame, layer, palette::kInk);
  return frame;
}

}  // namespace assetgen
