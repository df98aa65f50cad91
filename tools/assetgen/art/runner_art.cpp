/*
 * Builds the runner's animation frames for each form, plus the smoke puff and the loose cap.
 * Jointed forms combine a Costume with a Pose and go through Figure::draw, with runPose supplying
 * the shared eight-step cycle. The puffball and the spinning balls have no joints, so drawPuffball
 * and spinBall paint them directly on canvases of the same size, using drawOutlined to match the
 * style. runnerFrames calls the add functions, which append named frames to one vector.
 */
#include "art/runner_art.h"

#include <cmath>
#include <cstdio>

#include "art/figure.h"
#include "art/palette.h"
#include "core/painter.h"

namespace assetgen {

namespace pal = palette;

namespace {

constexpr float kPi = 3.14159265f;

// Expects a pattern with a single int conversion; names longer than 63 characters are cut short.
std::string numbered(const char* pattern, int i) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, i);
  return buf;
}

// The running cycle: eight poses, opposite arms and legs.
Pose runPose(int k, float stride, float lean, float armSwing, float elbow) {
  // Each k advances the cycle by 45 degrees, so k = 8 would repeat k = 0 and the loop closes.
  const float phi = 2 * kPi * k / 8.0f;
  // Bends the knee between 12 and 90 degrees. The peak lies half a radian after the thigh passes
  // vertical on its way forwards, so the foot clears the ground; at k = 0, 1, 2 the front knee is
  // about 72, 84 and 30. Clamping at zero keeps the leg nearly straight on the backward swing, and
  // squaring eases the bend in and out.
  auto knee = [](float ph) {
    const float c = std::cos(ph - 0.5f);
    return 12.0f + 78.0f * std::max(0.0f, c) * std::max(0.0f, c);
  };
  Pose p;
  p.lean = lean;
  p.frontThigh = stride * std::sin(phi);
  p.frontKnee = knee(phi);
  // Half a turn later than the front leg, so one thigh is fully forwards when the other is fully
  // back.
  p.backThigh = stride * std::sin(phi + kPi);
  p.backKnee = knee(phi + kPi);
  // The minus sign sets each arm against the leg on its own side: at k = 2 the front thigh is at
  // +stride and the front arm at -armSwing.
  p.frontUpper = -armSwing * std::sin(phi);
  p.backUpper = armSwing * std::sin(phi);
  p.frontElbow = elbow;
  p.backElbow = elbow;
  // A little flight when the legs are spread widest.
  p.lift = (k % 4 == 2) ? 1.0f : 0.0f;
  return p;
}

// Leaves every proportion at the Costume defaults and sets colours only, so a change to those
// defaults alters this form directly.
Costume plainCostume() {
  Costume c;
  c.gear = HeadGear::FlatCap;
  c.skin = pal::kSkin;
  c.hair = pal::kDarkBrown;
  c.top = pal::kOrange;
  c.topShade = Rgba::hex(0xB84A1A);
  c.bottom = pal::kNavy;
  c.bottomShade = Rgba::hex(0x1A2244);
  c.shoe = pal::kWhite;
  c.sole = pal::kRed;
  c.hand = pal::kSkin;
  c.gear1 = Rgba::hex(0x8A5A32);  // the cap
  c.gear2 = Rgba::hex(0x5E3A20);  // its brim
  c.bareForearms = false;
  return c;
}

// Shorter and stouter than the defaults. gear2 is left unset because the plumber cap paints its
// brim in gear1 and there is no belt.
Costume plumberCostume() {
  Costume c;
  c.gear = HeadGear::PlumberCap;
  c.headR = 7.0f;
  c.torsoLen = 9;
  c.torsoR = 4.8f;
  c.thighLen = 7;
  c.shinLen = 7;
  c.legR = 2.5f;
  c.armR = 1.9f;
  c.footLen = 4;
  c.footR = 2.1f;
  c.skin = pal::kSkin;
  c.hair = Rgba::hex(0x3A2214);
  c.top = Rgba::hex(0xE8262E);
  c.topShade = Rgba::hex(0xA0161E);
  c.bottom = Rgba::hex(0x2B4FD0);
  c.bottomShade = Rgba::hex(0x1C3490);
  c.shoe = Rgba::hex(0x6A3A1E);
  c.sole = Rgba::hex(0x3A200E);
  c.hand = pal::kWhite;
  c.gear1 = Rgba::hex(0xE8262E);
  c.overalls = true;
  c.moustache = true;
  return c;
}

// Hair, top and bottom share one blue so the body reads as a single coat; hair also colours the
// quills. Giving belly an opaque colour is what switches on the front panel. The Quills head reads
// neither gear colour, so both stay unset.
Costume hedgehogCostume() {
  Costume c;
  c.gear = HeadGear::Quills;
  c.headR = 6.5f;
  c.torsoLen = 8;
  c.torsoR = 3.8f;
  c.thighLen = 7.5f;
  c.shinLen = 8.5f;
  c.legR = 1.6f;
  c.armR = 1.4f;
  c.footLen = 5;
  c.footR = 2.2f;
  c.skin = Rgba::hex(0xF7C99A);
  c.hair = Rgba::hex(0x1E5BE6);
  c.top = Rgba::hex(0x1E5BE6);
  c.topShade = Rgba::hex(0x163E9E);
  c.bottom = Rgba::hex(0x1E5BE6);
  c.bottomShade = Rgba::hex(0x163E9E);
  c.belly = Rgba::hex(0xF7C99A);
  c.shoe = Rgba::hex(0xE0202A);
  c.sole = pal::kWhite;
  c.hand = pal::kWhite;
  c.shoeStripe = true;
  return c;
}

// Skin tones for shoe and sole make the feet look bare. gear1 is the headband and its tails, while
// gear2 is the belt.
Costume fighterCostume() {
  Costume c;
  c.gear = HeadGear::Headband;
  c.headR = 6.2f;
  c.torsoLen = 11;
  c.torsoR = 4.6f;
  c.thighLen = 8.5f;
  c.shinLen = 8;
  c.legR = 2.6f;
  c.armR = 1.9f;
  c.footLen = 3.5f;
  c.skin = pal::kSkin;
  c.hair = Rgba::hex(0x3A2418);
  c.top = Rgba::hex(0xF4F0E6);
  c.topShade = Rgba::hex(0xC8C0B0);
  c.bottom = Rgba::hex(0xF4F0E6);
  c.bottomShade = Rgba::hex(0xC8C0B0);
  c.shoe = pal::kSkin;
  c.sole = pal::kSkinShade;
  c.hand = Rgba::hex(0xD02A2A);
  c.gear1 = Rgba::hex(0xE02A2A);
  c.gear2 = Rgba::hex(0x22181C);
  c.belt = true;
  c.bareForearms = true;
  return c;
}

// The cannon replaces the front forearm and hand, so the hand colour shows on the back arm alone.
// The helmet covers the whole head, and neither skin nor hair is read for it.
Costume armourCostume() {
  Costume c;
  c.gear = HeadGear::Helmet;
  c.headR = 6.3f;
  c.torsoLen = 10;
  c.torsoR = 5.0f;
  c.thighLen = 8.5f;
  c.shinLen = 8.5f;
  c.legR = 2.8f;
  c.armR = 2.2f;
  c.footLen = 4;
  c.footR = 2.2f;
  c.skin = pal::kSkin;
  c.hair = Rgba::hex(0xD8501E);
  c.top = Rgba::hex(0xE0601E);
  c.topShade = Rgba::hex(0xA03E14);
  c.bottom = Rgba::hex(0xE0601E);
  c.bottomShade = Rgba::hex(0xA03E14);
  c.shoe = Rgba::hex(0xC8461A);
  c.sole = Rgba::hex(0x5A2A10);
  c.hand = Rgba::hex(0xF2B13A);
  c.gear1 = Rgba::hex(0xF2B13A);  // helmet and shoulders
  c.gear2 = Rgba::hex(0x58E06A);  // visor
  c.shoulderPads = true;
  c.cannon = true;
  c.cannonColour = Rgba::hex(0xD8A030);
  return c;
}

// Appends eight frames; the pattern's number runs from 1 to 8. Angles are in degrees, and elbow is
// held constant through the cycle.
void addRun(std::vector<Frame>& out, const char* pattern, const Costume& c, float stride,
            float lean, float armSwing, float elbow) {
  for (int k = 0; k < 8; ++k)
    out.emplace_back(numbered(pattern, k + 1),
                     Figure::draw(c, runPose(k, stride, lean, armSwing, elbow)));
}

// The base jump, which callers copy and adjust. With grounded off, Figure::draw uses hipY as given
// and does not pull the feet down to the ground row.
Pose jumpPose() {
  Pose p;
  p.lean = 6;
  p.frontThigh = 70;
  p.frontKnee = 105;
  p.backThigh = -25;
  p.backKnee = 55;
  p.frontUpper = 150;
  p.frontElbow = 25;
  p.backUpper = -60;
  p.backElbow = 50;
  p.grounded = false;
  p.hipY = 30;
  p.headTurn = -1;
  return p;
}

// ---- the puffball (pink) ----

struct Puffball {
  float cx = 24, cy = 35, r = 10.5f;  // body
  // Foot x values are offsets from the body's centre, and a lift is measured upwards from the
  // resting height.
  float frontFootX = 4, backFootX = -4, frontFootLift = 0, backFootLift = 0;
  float armAngle = 0;  // degrees, raises the little arms
  bool puffed = false;
  bool eyesShut = false;
};

// Paints back foot, back arm, body with face, front foot, then front arm, each inked separately so
// that overlapping parts keep their edges. The feet hang from cy and r, so growing the body moves
// them as well.
Image drawPuffball(const Puffball& b) {
  const Rgba body = Rgba::hex(0xFF9EC8), bodyShade = Rgba::hex(0xE0709E);
  const Rgba foot = Rgba::hex(0xD8204A), footShade = Rgba::hex(0xA01436);
  Image frame(Figure::kSize, Figure::kSize);
  // Feet sit 1.5 pixels above the body's lowest point, so they overlap it instead of dangling.
  const float footY = b.cy + b.r - 1.5f;
  auto footLayer = [&](float dx, float lift, Rgba colour) {
    Image layer(Figure::kSize, Figure::kSize);
    Painter p(layer, 1, false);
    p.ellipse(b.cx + dx, footY - lift, 4.6f, 2.6f, P(colour));
    drawOutlined(frame, layer, pal::kInk);
  };
  footLayer(b.backFootX, b.backFootLift, footShade);
  // Back arm.
  {
    Image layer(Figure::kSize, Figure::kSize);
    Painter p(layer, 1, false);
    // The arms mirror each other: this one starts at 200 degrees and the front one at -20, both
    // slightly above level since y grows downwards. Raising armAngle lifts both, and at 70 they
    // reach 270 and -90, straight up.
    const float a = (b.armAngle + 200) * kPi / 180;
    p.ellipse(b.cx + std::cos(a) * b.r * 0.9f, b.cy + std::sin(a) * b.r * 0.9f, 3, 2.4f,
              P(bodyShade));
    drawOutlined(frame, layer, pal::kInk);
  }
  {
    Image layer(Figure::kSize, Figure::kSize);
    Painter p(layer, 1, false);
    p.circle(b.cx, b.cy, b.r, P(body));
    // The shade circle lies low and towards the back; the body-coloured one after it covers most
    // of it, leaving a crescent of shadow.
    p.circle(b.cx - b.r * 0.25f, b.cy + b.r * 0.3f, b.r * 0.75f, P(mix(body, bodyShade, 0.35f)));
    p.circle(b.cx + b.r * 0.1f, b.cy - b.r * 0.1f, b.r * 0.78f, P(body));
    p.rect(std::round(b.cx - b.r * 0.4f), std::round(b.cy - b.r * 0.75f), 2, 1, P(pal::kWhite));
    // Face towards the front.
    const float ex = std::round(b.cx + b.r * 0.28f), ey = std::round(b.cy - b.r * 0.38f);
    // Shut eyes are single rows set two pixels below the top of the open ones, so a blink closes
    // near the middle.
    if (b.eyesShut) {
      p.rect(ex, ey + 2, 2, 1, P(pal::kInk));
      p.rect(ex + 4, ey + 2, 2, 1, P(pal::kInk));
    } else {
      p.rect(ex, ey, 2, 4, P(pal::kInk));
      p.rect(ex + 4, ey, 2, 4, P(pal::kInk));
      p.rect(ex, ey, 1, 1, P(pal::kWhite));
      p.rect(ex + 4, ey, 1, 1, P(pal::kWhite));
      p.rect(ex, ey + 3, 2, 1, P(Rgba::hex(0x3050C8)));
      p.rect(ex + 4, ey + 3, 2, 1, P(Rgba::hex(0x3050C8)));
    }
    p.rect(ex - 2, ey + 5, 2, 1, P(Rgba::hex(0xF05A8C)));
    p.rect(ex + 6, ey + 5, 2, 1, P(Rgba::hex(0xF05A8C)));
    if (b.puffed) {
      p.circle(ex + 3, ey + 7, 1.3f, P(pal::kDeepRed));
    } else {
      p.rect(ex + 2, ey + 6, 2, 1, P(pal::kDeepRed));
    }
    drawOutlined(frame, layer, pal::kInk);
  }
  footLayer(b.frontFootX, b.frontFootLift, foot);
  {
    Image layer(Figure::kSize, Figure::kSize);
    Painter p(layer, 1, false);
    const float a = (-b.armAngle - 20) * kPi / 180;
    p.ellipse(b.cx + std::cos(a) * b.r * 0.92f, b.cy + std::sin(a) * b.r * 0.92f, 3, 2.4f, P(body));
    drawOutlined(frame, layer, pal::kInk);
  }
  return frame;
}

void addPuffball(std::vector<Frame>& out) {
  for (int k = 0; k < 8; ++k) {
    const float phi = 2 * kPi * k / 8.0f;
    Puffball b;
    // The body rests at 46 - 10.5 - 1.5 = 34 and rises by up to 1 twice per cycle, at k = 1 and k
    // = 5. The 10.5 repeats the default radius and must change with it. At rest the feet centre on
    // y = 43 and reach down to 45.6, close to the ground row.
    b.cy = Figure::kGround - 10.5f - 1.5f - std::max(0.0f, std::sin(2 * phi)) * 1.0f;
    b.frontFootX = 5.5f * std::sin(phi);
    b.backFootX = -5.5f * std::sin(phi);
    // A foot is lifted while its x moves forwards and flat while it moves back, which makes the
    // shuffle read as steps.
    b.frontFootLift = std::max(0.0f, std::cos(phi)) * 2.5f;
    b.backFootLift = std::max(0.0f, -std::cos(phi)) * 2.5f;
    b.armAngle = 25 * std::sin(phi);
    out.emplace_back(numbered("KirbyCorre%i.png", k + 1), drawPuffball(b));
  }
  // The inflation frames are chained copies: radius goes 10.5, 12.5, 14.5, then 15.5 while cy
  // rises to match. The body's lower edge therefore stays at 40.5 to 41.5 and the growth goes
  // upwards. Fields not reassigned, such as the foot offsets and puffed, carry over to later
  // copies.
  Puffball jump;
  jump.cy = 30;
  jump.r = 10.5f;
  jump.armAngle = 70;
  jump.frontFootX = 3;
  jump.backFootX = -3;
  out.emplace_back("KirbySalta.png", drawPuffball(jump));
  Puffball mid = jump;
  mid.r = 12.5f;
  mid.cy = 28;
  mid.armAngle = 50;
  mid.puffed = true;
  out.emplace_back("KirbySaltaToFlota1.png", drawPuffball(mid));
  Puffball big = mid;
  big.r = 14.5f;
  big.cy = 27;
  big.armAngle = 35;
  out.emplace_back("KirbySaltaToFlota2.png", drawPuffball(big));
  for (int k = 0; k < 4; ++k) {
    Puffball f = big;
    f.r = 15.5f;
    // The middle two frames sink by a pixel while the arms alternate between raised and low. The
    // eyes shut in the last frame, giving one blink per loop.
    f.cy = 26 + (k == 1 || k == 2 ? 1.0f : 0.0f);
    f.armAngle = (k % 2 == 0) ? 60.0f : 5.0f;
    f.frontFootX = 4 + (k == 1 ? 1.0f : 0.0f);
    f.backFootX = -4;
    f.eyesShut = (k == 3);
    out.emplace_back(numbered("KirbyFlota%i.png", k + 1), drawPuffball(f));
  }
}

// ---- balls: the hedgehog's spin and the armour's somersault ----

Image spinBall(float angleDeg, Rgba body, Rgba shadeColour, Rgba belly, float cx, float cy, float r,
               int spikes) {
  // Angles are in degrees and grow clockwise on screen, so a negative step turns the ball the
  // other way. spikes must be above zero to show any; they are spread evenly over the full circle.
  Image frame(Figure::kSize, Figure::kSize);
  Image layer(Figure::kSize, Figure::kSize);
  Painter p(layer, 1, false);
  const float a0 = angleDeg * kPi / 180;
  for (int i = 0; i < spikes; ++i) {
    const float a = a0 + i * 2 * kPi / spikes;
    // Each spike is a triangle about 40 degrees wide. Its base lies at 0.8 r, inside the ball, so
    // the circle painted next hides the join and leaves just the tip, 4.5 pixels beyond the edge.
    const float b1 = a - 0.35f, b2 = a + 0.35f;
    p.polygon({{cx + std::cos(b1) * r * 0.8f, cy + std::sin(b1) * r * 0.8f},
               {cx + std::cos(a) * (r + 4.5f), cy + std::sin(a) * (r + 4.5f)},
               {cx + std::cos(b2) * r * 0.8f, cy + std::sin(b2) * r * 0.8f}},
              P(shadeColour));
  }
  p.circle(cx, cy, r, P(body));
  // A lighter arc turning with the ball.
  const float ba = a0 + kPi * 0.75f;
  p.circle(cx + std::cos(ba) * r * 0.45f, cy + std::sin(ba) * r * 0.45f, r * 0.45f, P(belly));
  // This highlight ignores a0 on purpose of the lighting: it stays at the upper left while the
  // rest turns beneath it.
  p.circle(cx - r * 0.35f, cy - r * 0.4f, 1.5f, P(pal::kWhite.withAlpha(230)));
  drawOutlined(frame, layer, pal::kInk);
  return frame;
}

void addHedgehog(std::vector<Frame>& out) {
  const Costume c = hedgehogCostume();
  addRun(out, "SonicCorre%i.png", c, 50, 22, 55, 70);
  const Rgba blue = Rgba::hex(0x1E5BE6), deep = Rgba::hex(0x163E9E), light = Rgba::hex(0x5C92FF);
  // Six spikes repeat every 60 degrees, so turns of 0, -40 and -80 place the spike ring at 0, 20
  // and 40, and the next loop carries on evenly.
  for (int k = 0; k < 3; ++k)
    out.emplace_back(numbered("SonicSalta%i.png", k + 1),
                     spinBall(-k * 40.0f, blue, deep, light, 24, 31, 10, 6));
  for (int k = 0; k < 3; ++k) {
    Image frame(Figure::kSize, Figure::kSize);
    // Speed streaks trailing behind the ball.
    Painter p(frame, 1, false);
    for (int s = 0; s < 4; ++s) {
      const float y = 24 + s * 4.5f + ((k + s) % 2);
      // The remainder gives uneven but repeatable lengths from 10 to 18: at k = 0 they are 10, 17,
      // 15 and 13. At most 18 keeps the left end at x = 0 or more. The right end at 22 is hidden
      // under the ball, whose edge is at 18.
      const float len = 10 + ((s * 7 + k * 5) % 9);
      p.capsule(18 - len, y, 22, y, 0.7f, P(s % 2 ? pal::kWhite.withAlpha(220) : light));
    }
    // The ball sits 4 pixels further forward than in the jump frames to make room for the streaks,
    // and is drawn after them.
    frame.draw(spinBall(-k * 40.0f - 20.0f, blue, deep, light, 28, 31, 10, 6), 0, 0);
    out.emplace_back(numbered("SonicFlota%i.png", k + 1), frame);
  }
}

void addFighter(std::vector<Frame>& out) {
  const Costume c = fighterCostume();
  addRun(out, "RyuCorre%i.png", c, 40, 14, 35, 95);
  // The rising uppercut: crouch, rise, full stretch.
  Pose crouch;
  // Still grounded, so bending the legs lowers the hip by itself: the front ankle is about 10.4
  // below it, which puts the hip near y = 34.2.
  crouch.lean = 20;
  crouch.frontThigh = 60;
  crouch.frontKnee = 100;
  crouch.backThigh = -10;
  crouch.backKnee = 80;
  crouch.frontUpper = 40;
  crouch.frontElbow = 110;
  crouch.backUpper = 10;
  crouch.backElbow = 120;
  out.emplace_back("RyuSalta1_1.png", Figure::draw(c, crouch));
  // Each pose from here to tuck copies the one before and changes some angles, so an edit to an
  // early pose carries forward. backElbow, for example, stays at 120 from crouch through tuck.
  Pose rise = crouch;
  rise.grounded = false;
  rise.hipY = 30;
  rise.lean = 5;
  rise.frontThigh = 75;
  rise.frontKnee = 95;
  rise.backThigh = -5;
  rise.backKnee = 20;
  rise.frontUpper = 120;
  rise.frontElbow = 40;
  out.emplace_back("RyuSalta1_2.png", Figure::draw(c, rise));
  Pose stretch = rise;
  stretch.hipY = 32;
  stretch.lean = -4;
  // 180 would be straight up, so 172 with an elbow of 0 punches almost vertically, leaning
  // slightly ahead.
  stretch.frontUpper = 172;
  stretch.frontElbow = 0;
  stretch.frontThigh = 80;
  stretch.frontKnee = 100;
  stretch.backThigh = -8;
  stretch.backKnee = 10;
  stretch.headTurn = -1;
  out.emplace_back("RyuSalta1_3.png", Figure::draw(c, stretch));
  Pose top = stretch;
  top.frontUpper = 140;
  top.frontElbow = 40;
  top.frontThigh = 60;
  top.backThigh = 30;
  top.backKnee = 80;
  out.emplace_back("RyuSalta2_1.png", Figure::draw(c, top));
  Pose tuck = top;
  tuck.lean = 15;
  tuck.frontUpper = 60;
  tuck.frontElbow = 100;
  tuck.backUpper = 30;
  tuck.frontThigh = 85;
  tuck.frontKnee = 120;
  tuck.backThigh = 60;
  tuck.backKnee = 120;
  out.emplace_back("RyuSalta2_2.png", Figure::draw(c, tuck));
  // The spinning kick: one leg out, sweeping round the body.
  for (int k = 0; k < 8; ++k) {
    const float theta = 2 * kPi * k / 8.0f;
    // The sign of the cosine picks which leg kicks: the front one towards the right, the back one
    // towards the left. The kicking leg has a straight knee while the other stays folded.
    const bool front = std::cos(theta) >= 0;
    Pose kick;
    kick.grounded = false;
    kick.hipY = 30;
    kick.lean = 4;
    const float reach = std::fabs(std::cos(theta));
    // Foreshortened leg: the horizontal thigh angle shrinks towards vertical.
    const float legAngle = 90 * (0.35f + 0.65f * reach);
    kick.frontThigh = front ? legAngle : 50;
    kick.frontKnee = front ? 0 : 110;
    kick.backThigh = front ? 20 : -legAngle;
    kick.backKnee = front ? 100 : 0;
    kick.frontUpper = 70;
    kick.frontElbow = 100;
    kick.backUpper = -50;
    kick.backElbow = 100;
    Image frame(Figure::kSize, Figure::kSize);
    Painter p(frame, 1, false);
    // A swirl of air around the spin.
    const float a0 = theta;
    // Ten dots cover about 2.5 radians of a flat ellipse centred on x = 23, the figure's hip
    // column. Alpha climbs from 70 to 214, so the arc brightens along its length. It is painted
    // first and the figure goes over it.
    for (int s = 0; s < 10; ++s) {
      const float a = a0 + s * 0.28f;
      p.circle(23 + std::cos(a) * 17, 33 + std::sin(a) * 5, 1.0f,
               P(pal::kWhite.withAlpha(static_cast<uint8_t>(70 + s * 16))));
    }
    frame.draw(Figure::draw(c, kick), 0, 0);
    out.emplace_back(numbered("RyuFlota%i.png", k + 1), frame);
  }
}

void addArmour(std::vector<Frame>& out) {
  const Costume body = armourCostume();
  for (int k = 0; k < 8; ++k) {
    // armSwing is 0 because the arms are set by hand below: 65 + 25 holds the cannon level in each
    // frame, and the back arm alone swings.
    Pose p = runPose(k, 38, 10, 0, 20);
    p.frontUpper = 65;  // the cannon points ahead
    p.frontElbow = 25;
    p.backUpper = 30 * std::sin(2 * kPi * k / 8.0f);
    out.emplace_back(numbered("SamusCorre%i.png", k + 1), Figure::draw(body, p));
  }
  // Somersault with a crackle of energy.
  for (int k = 0; k < 6; ++k) {
    Image frame(Figure::kSize, Figure::kSize);
    Painter p(frame, 1, false);
    const Rgba glowA = Rgba::hex(0xB8FF5A, 150), glowB = Rgba::hex(0xFFF27A, 200);
    p.circle(24, 30, 16, P(k % 2 ? glowA.withAlpha(90) : glowB.withAlpha(70)));
    for (int s = 0; s < 6; ++s) {
      // Arcs are 60 degrees apart and k also turns them by 60, so they fall on the same six places
      // in each frame. What changes is the colour at each place, which swaps between frames and
      // gives the flicker.
      const float a = (k * 60 + s * 60 + 15) * kPi / 180;
      p.capsule(24 + std::cos(a) * 13, 30 + std::sin(a) * 13, 24 + std::cos(a + 0.5f) * 17,
                30 + std::sin(a + 0.5f) * 17, 0.7f, P(s % 2 ? glowB : pal::kWhite));
    }
    // Six steps of 60 degrees make one full turn, so spikes, patch and visor come back to their
    // starting places together.
    Image ball = spinBall(k * 60.0f, Rgba::hex(0xE0601E), Rgba::hex(0xF2B13A), Rgba::hex(0xA03E14),
                          24, 30, 9.5f, 4);
    // The green visor riding on the ball.
    Painter q(ball, 1, false);
    const float a = (k * 60.0f - 45) * kPi / 180;
    q.ellipse(24 + std::cos(a) * 5.5f, 30 + std::sin(a) * 5.5f, 2.6f, 2.0f, P(Rgba::hex(0x58E06A)));
    frame.draw(ball, 0, 0);
    out.emplace_back(numbered("SamusSalta%i.png", k + 1), frame);
  }
}

}  // namespace

std::vector<Frame> runnerFrames() {
  std::vector<Frame> out;
  const Costume plain = plainCostume();
  addRun(out, "NormalCorre%i.png", plain, 42, 12, 45, 85);
  out.emplace_back("NormalSalta.png", Figure::draw(plain, jumpPose()));

  const Costume plumber = plumberCostume();
  addRun(out, "MarioCorre%i.png", plumber, 40, 8, 50, 70);
  // Both jump frames start from a fresh jumpPose, so changes to one do not leak into the other.
  Pose fist = jumpPose();
  fist.frontUpper = 172;
  fist.frontElbow = 0;
  fist.backUpper = -40;
  out.emplace_back("MarioSalta1.png", Figure::draw(plumber, fist));
  Pose tuck = jumpPose();
  tuck.frontThigh = 85;
  tuck.frontKnee = 130;
  tuck.backThigh = 60;
  tuck.backKnee = 120;
  tuck.frontUpper = 130;
  tuck.frontElbow = 30;
  tuck.backUpper = -140;
  // The negative elbow bends the raised back arm further the same way: -140 - 20 = -160, almost
  // overhead.
  tuck.backElbow = -20;
  out.emplace_back("MarioSalta2.png", Figure::draw(plumber, tuck));

  addPuffball(out);
  addHedgehog(out);
  addFighter(out);
  addArmour(out);
  return out;
}

std::vector<Frame> puffFrames() {
  std::vector<Frame> out;
  for (int k = 0; k < 6; ++k) {
    Image frame(32, 32);
    Painter p(frame, 1, false);
    const float t = k / 5.0f;
    const float spread = 4 + 9 * t;
    // The sine swells the blobs in mid-animation, and the stepped term makes the opening quicker:
    // r is 4.5, 7.0, 8.4, 8.4, 7.5 and 6.0. The factor 1 - 0.3 t then trims the later ones, down
    // to 4.2 at the end.
    const float r = 4.5f + 2.5f * std::sin(t * kPi) + (k < 2 ? k : 1.5f);
    const uint8_t alpha = static_cast<uint8_t>(255 - 150 * t);
    const Rgba puff = Rgba::hex(0xF4F0FF, alpha), puffShade = Rgba::hex(0xB8B0D0, alpha);
    for (int i = 0; i < 6; ++i) {
      const float a = i * kPi / 3 + t * 0.6f;
      // The blobs drift from 4 to 13 pixels out, flattened to 0.8 vertically. Each has its shade
      // offset down and right beneath it.
      const float cx = 16 + std::cos(a) * spread, cy = 16 + std::sin(a) * spread * 0.8f;
      p.circle(cx + 0.8f, cy + 0.8f, r * (1 - 0.3f * t), P(puffShade));
      p.circle(cx, cy, r * (1 - 0.3f * t), P(puff));
    }
    // A bright core lasts three frames, with radius 5.5, 4 and 2.5.
    if (k < 3) p.circle(16, 16, 5.5f - k * 1.5f, P(pal::kWhite));
    out.emplace_back(numbered("puff_%i.png", k + 1), frame);
  }
  return out;
}

Image hatImage() {
  Image hat(20, 12);
  Painter p(hat, 1, false);
  // The same two browns as gear1 and gear2 in plainCostume; keep them in step so the loose cap
  // matches the worn one.
  const Rgba cap = Rgba::hex(0x8A5A32), brim = Rgba::hex(0x5E3A20);
  p.ellipse(9, 6.5f, 7.5f, 4.5f, P(cap));
  p.rect(1.5f, 6, 15, 3, P(cap));
  // The brim reaches x = 18.8, which leaves about a pixel for the outline in the 20-pixel width.
  p.capsule(11, 8.5f, 17.5f, 8.8f, 1.3f, P(brim));
  p.rect(6, 3, 4, 1, P(shade(cap, 1.25f)));
  p.rect(8, 1.5f, 2, 1, P(brim));
  hat.outline(pal::kInk);
  return hat;
}

}  // namespace assetgen
