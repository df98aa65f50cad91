/*
 * Paints four enemies as small square images and returns them with their file names. One function
 * per enemy takes a frame number and a mode, builds the figure from plain shapes on a separate
 * layer, and then puts that layer on the image with an ink outline. Within a layer, later shapes
 * cover earlier ones, so the order of the calls is the stacking order. The last function runs each
 * enemy through three idle poses, a knocked-out pose and a picture of its sunglasses alone.
 */
#include "art/enemy_art.h"

#include <cmath>
#include <cstdio>

#include "art/figure.h"
#include "art/palette.h"
#include "core/painter.h"

namespace assetgen {

namespace pal = palette;

namespace {

// Side of each frame in pixels. The figures use absolute coordinates within it, so changing this
// resizes the canvas but not the drawings.
constexpr int kSize = 40;
constexpr float kPi = 3.14159265f;

// Sunglasses centred at (cx, cy): two dark lenses, a bridge and glints.
void glasses(Painter& p, float cx, float cy) {
  const Rgba frameColour = Rgba::hex(0x141018), lens = Rgba::hex(0x2A2440);
  p.rect(cx - 8, cy - 2, 16, 1, P(frameColour));
  p.roundedRect(cx - 8, cy - 2, 7, 5, 1.5f, P(frameColour));
  p.roundedRect(cx + 1, cy - 2, 7, 5, 1.5f, P(frameColour));
  // Each 5x3 lens sits one pixel inside its 7x5 frame, which leaves a dark rim all round.
  p.rect(cx - 7, cy - 1, 5, 3, P(lens));
  p.rect(cx + 2, cy - 1, 5, 3, P(lens));
  p.rect(cx - 6, cy - 1, 2, 1, P(pal::kWhite));
  p.rect(cx + 3, cy - 1, 2, 1, P(pal::kWhite));
}

// X-shaped knocked-out eyes.
void deadEyes(Painter& p, float cx, float cy) {
  // The offsets are left edges of one-pixel squares, so the crosses centre on cx - 4 and cx + 4,
  // evenly about the middle.
  for (float dx : {-4.5f, 3.5f}) {
    p.rect(cx + dx - 1, cy - 1, 1, 1, P(pal::kInk));
    p.rect(cx + dx + 1, cy - 1, 1, 1, P(pal::kInk));
    p.rect(cx + dx, cy, 1, 1, P(pal::kInk));
    p.rect(cx + dx - 1, cy + 1, 1, 1, P(pal::kInk));
    p.rect(cx + dx + 1, cy + 1, 1, 1, P(pal::kInk));
  }
}

struct Look {
  float glassesX, glassesY;  // where the glasses sit in idle frame 1
};

// Idle is the mode that draws the living face; Dead swaps the glasses for crossed eyes.
// GlassesOnly returns before any of the body is painted.
enum class Mode { Idle, Dead, GlassesOnly };

// 1: a green slime that wobbles.
Image slime(int f, Mode mode, Look& look) {
  Image img(kSize, kSize);
  // The frame number indexes this table, so it must be 0 to 2. What the width gains the height
  // loses: 14 by 13.5 at rest, 15.5 by 12 squashed, 12.5 by 15 stretched. These are half sizes,
  // and the base stays at 38.5, so the slime wobbles without leaving the ground.
  const float squash[3] = {0.0f, 1.5f, -1.5f};
  const float s = squash[f];
  const float w = 14 + s, h = 13.5f - s;
  const float base = 38.5f;
  look = {20, base - h * 1.15f};
  if (mode == Mode::GlassesOnly) {
    Painter p(img, 1, false);
    glasses(p, look.glassesX, look.glassesY);
    return img;
  }
  Image layer(kSize, kSize);
  Painter p(layer, 1, false);
  const Rgba body = Rgba::hex(0x55D26A), dark = Rgba::hex(0x2E9A4A), light = Rgba::hex(0xA8F7A0);
  p.ellipse(20, base - h, w, h, P(body));
  // Squares off the lower half of the ellipse, giving a dome with a flat foot.
  p.rect(20 - w, base - h, w * 2, h, P(body));
  p.ellipse(20 + 3, base - 2, w - 3, 2.5f, P(dark));
  p.ellipse(14, base - h * 1.45f, 3, 2, P(light));
  // Drips along the base.
  p.circle(20 - w + 2, base - 1, 2, P(body));
  p.circle(20 + w - 2, base - 1, 2, P(body));
  // Tied to the height so the face rides the wobble: about 23 at rest, 24.7 squashed and 21.3
  // stretched.
  const float eyeY = base - h * 1.15f;
  if (mode == Mode::Dead) {
    deadEyes(p, 20, eyeY);
    p.rect(17, eyeY + 5, 6, 1, P(Rgba::hex(0x1E5A2A)));
  } else {
    glasses(p, 20, eyeY);
    // A smug grin.
    p.rect(16, eyeY + 5, 8, 1, P(Rgba::hex(0x1E5A2A)));
    // One pixel above the right end of the mouth lifts that corner.
    p.rect(23, eyeY + 4, 1, 1, P(Rgba::hex(0x1E5A2A)));
  }
  drawOutlined(img, layer, pal::kInk);
  return img;
}

// 2: a rooftop cat with a swishing tail.
Image cat(int f, Mode mode, Look& look) {
  Image img(kSize, kSize);
  const float headY = 17.0f;
  look = {22, headY};
  if (mode == Mode::GlassesOnly) {
    Painter p(img, 1, false);
    glasses(p, look.glassesX, look.glassesY);
    return img;
  }
  const Rgba fur = Rgba::hex(0x7D6BB8), dark = Rgba::hex(0x524488), belly = Rgba::hex(0xC8BEEA);
  // Tail behind.
  {
    // The tail gets its own layer and outline and goes on first, so the body laid down later
    // covers its root.
    Image layer(kSize, kSize);
    Painter p(layer, 1, false);
    const float swing[3] = {0.0f, 0.6f, -0.6f};
    // Y grows downwards, so this negative angle points up and to the left: about -2.47 radians at
    // rest, nearer upright in the second frame and almost level in the third.
    const float a = -kPi / 2 - 0.9f + swing[f];
    p.capsule(10, 34, 10 + std::cos(a) * 9, 34 + std::sin(a) * 9, 2, P(dark));
    // The outer part bends back upwards and takes half the swing again, so the tip sweeps further
    // than the root.
    const float a2 = a + 0.7f + swing[f] * 0.5f;
    const float x1 = 10 + std::cos(a) * 9, y1 = 34 + std::sin(a) * 9;
    p.capsule(x1, y1, x1 + std::cos(a2) * 6, y1 + std::sin(a2) * 6, 2, P(dark));
    drawOutlined(img, layer, pal::kInk);
  }
  Image layer(kSize, kSize);
  Painter p(layer, 1, false);
  // Sitting body.
  p.ellipse(19, 31, 10, 8, P(fur));
  p.ellipse(22, 32, 5, 6, P(belly));
  p.ellipse(13, 37, 4, 2, P(dark));
  p.ellipse(25, 37.5f, 3.5f, 1.6f, P(fur));
  // Head with ears; the front ear twitches.
  p.circle(22, headY, 8.5f, P(fur));
  p.polygon({{14.5f, headY - 3}, {15.5f, headY - 12}, {20, headY - 6}}, P(fur));
  // In the second frame the ear's tip moves from (29, 5) to (30.5, 6.5), while its base stays
  // fixed to the head.
  const float twitch = (f == 1) ? 1.5f : 0.0f;
  p.polygon({{24, headY - 6}, {29 + twitch, headY - 12 + twitch}, {29.5f, headY - 2}}, P(fur));
  p.polygon({{16.2f, headY - 5}, {16.5f, headY - 9.5f}, {18.6f, headY - 6}}, P(pal::kPink));
  p.ellipse(25, headY + 4, 3.5f, 2.2f, P(belly));
  p.rect(25, headY + 2, 2, 1, P(pal::kMagenta));
  if (mode == Mode::Dead) {
    deadEyes(p, 22, headY);
  } else {
    glasses(p, 22, headY);
  }
  // Whiskers.
  p.rect(29, headY + 3, 4, 1, P(belly));
  p.rect(29, headY + 5, 3, 1, P(belly));
  drawOutlined(img, layer, pal::kInk);
  return img;
}

// 3: a crow that flaps.
Image crow(int f, Mode mode, Look& look) {
  Image img(kSize, kSize);
  // Negative lifts the head, as y grows downwards. The body follows at half this amount.
  const float bob[3] = {0.0f, -1.0f, 1.0f};
  const float headY = 16 + bob[f];
  look = {23, headY};
  if (mode == Mode::GlassesOnly) {
    Painter p(img, 1, false);
    // The fixed 16 equals the head height of frame 0, the frame this mode is called with.
    glasses(p, 23, 16);
    return img;
  }
  const Rgba feather = Rgba::hex(0x3E2C5E), dark = Rgba::hex(0x261A3C), sheen = Rgba::hex(0x6A56A0);
  const Rgba beak = pal::kGold, leg = Rgba::hex(0xE89A2A);
  {
    // The legs ignore the bob, so the feet stay planted while the body moves above them.
    Image layer(kSize, kSize);
    Painter p(layer, 1, false);
    p.capsule(17, 33, 17, 38.5f, 0.8f, P(leg));
    p.capsule(23, 33, 23, 38.5f, 0.8f, P(leg));
    p.rect(15, 38, 4, 1, P(leg));
    p.rect(21, 38, 4, 1, P(leg));
    drawOutlined(img, layer, pal::kInk);
  }
  Image layer(kSize, kSize);
  Painter p(layer, 1, false);
  p.ellipse(19, 27 + bob[f] * 0.5f, 10, 8, P(feather));
  p.polygon({{10, 25}, {2, 31}, {10, 31}}, P(dark));  // tail
  p.circle(23, headY, 7.5f, P(feather));
  p.polygon({{29, headY - 1}, {37, headY + 2}, {29, headY + 4}}, P(beak));
  p.rect(29, headY + 2, 6, 1, P(shade(beak, 0.7f)));
  // Wing: up, level, down.
  const float wingTip[3] = {20.0f, 28.0f, 34.0f};
  // The wing's root follows the bob and its tip swings much further: from 4 pixels above the root,
  // to 5 below, to 9 below.
  p.polygon({{13, 24 + bob[f]}, {26, 24 + bob[f]}, {8, wingTip[f]}}, P(sheen));
  // A tuft on the head.
  p.polygon({{20, headY - 6}, {18, headY - 11}, {23, headY - 7}}, P(feather));
  if (mode == Mode::Dead)
    deadEyes(p, 23, headY);
  else
    glasses(p, 23, headY);
  drawOutlined(img, layer, pal::kInk);
  return img;
}

// 4: a walking television whose screen face flickers.
Image telly(int f, Mode mode, Look& look) {
  Image img(kSize, kSize);
  const float screenY = 20;
  look = {20, screenY};
  if (mode == Mode::GlassesOnly) {
    Painter p(img, 1, false);
    glasses(p, 20, screenY);
    return img;
  }
  const Rgba casing = Rgba::hex(0xC8642A), casingDark = Rgba::hex(0x8A3E1A);
  const Rgba screen = Rgba::hex(0x7AD8C8), screenDark = Rgba::hex(0x3A9A90);
  {
    Image layer(kSize, kSize);
    Painter p(layer, 1, false);
    // Antenna with a blinking tip.
    p.capsule(17, 9, 12, 2, 0.6f, P(pal::kDarkGrey));
    p.capsule(23, 9, 29, 3, 0.6f, P(pal::kDarkGrey));
    // The tips take turns: the right one is bright in the first frame, neither in the second, the
    // left one in the third.
    p.circle(12, 2.5f, 1.5f, P(f == 2 ? pal::kRed : pal::kDeepRed));
    p.circle(29, 3, 1.5f, P(f == 0 ? pal::kYellow : pal::kGold));
    // Stubby legs.
    p.rect(12, 32, 3, 6, P(pal::kDarkGrey));
    p.rect(25, 32, 3, 6, P(pal::kDarkGrey));
    p.rect(10, 37, 6, 2, P(pal::kInk));
    p.rect(24, 37, 6, 2, P(pal::kInk));
    drawOutlined(img, layer, pal::kInk);
  }
  Image layer(kSize, kSize);
  Painter p(layer, 1, false);
  p.roundedRect(5, 9, 30, 24, 4, P(casing));
  p.rect(6, 30, 28, 2, P(casingDark));
  p.roundedRect(8, 12, 20, 17, 3, P(mode == Mode::Dead ? Rgba::hex(0x3A3A48) : screen));
  // Lines are three pixels apart and start one lower in each frame, at 12, 13 and 14. A fourth
  // step would land on 15, already a line of the first frame, so the roll loops without a jump.
  if (mode != Mode::Dead) {
    // Scan lines roll on each frame.
    for (int y = 12 + f; y < 29; y += 3) p.rect(9, static_cast<float>(y), 18, 1, P(screenDark));
  }
  // Knobs.
  p.circle(31, 15, 1.5f, P(pal::kCream));
  p.circle(31, 21, 1.5f, P(pal::kCream));
  p.rect(30, 25, 3, 3, P(casingDark));
  if (mode == Mode::Dead) {
    deadEyes(p, 18, screenY);
  } else {
    // 18 is the middle of the screen, which runs from 8 to 28; the knobs take the casing's right
    // side.
    glasses(p, 18, screenY);
    p.rect(14, screenY + 5, 8, 1, P(Rgba::hex(0x1E4A44)));
  }
  drawOutlined(img, layer, pal::kInk);
  return img;
}

}  // namespace

std::vector<Frame> enemyFrames() {
  using Draw = Image (*)(int, Mode, Look&);
  // The order here sets the number in the file names: slime is Enemy1 and telly is Enemy4.
  const Draw draws[4] = {slime, cat, crow, telly};
  std::vector<Frame> out;
  for (int t = 0; t < 4; ++t) {
    char name[64];
    Look look{};
    for (int f = 0; f < 3; ++f) {
      std::snprintf(name, sizeof name, "Enemy%dIdle%d.png", t + 1, f + 1);
      out.emplace_back(name, draws[t](f, Mode::Idle, look));
    }
    std::snprintf(name, sizeof name, "Enemy%dDead.png", t + 1);
    // Frame 0 has no squash, swing or bob, so the knocked-out figure keeps the resting pose.
    out.emplace_back(name, draws[t](0, Mode::Dead, look));
    std::snprintf(name, sizeof name, "Enemy%dExtra.png", t + 1);
    Image g = draws[t](0, Mode::GlassesOnly, look);
    // The glasses picture returns early, without the outline the full figures get, so a slightly
    // see-through one is added here.
    g.outline(pal::kInk.withAlpha(200));
    out.emplace_back(name, g);
  }
  return out;
}

}  // namespace assetgen
