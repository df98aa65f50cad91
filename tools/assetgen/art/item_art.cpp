/*
 * Draws the pickup and effect sprites, frame by frame, from formulas in the frame index k. Each
 * frame function paints its shapes, inks some of them, and returns the images paired with numbered
 * file names. The power-up frames pick their centre picture through a table of emblem functions,
 * so those functions share one signature. Names count from 1 while k counts from 0.
 */
#include "art/item_art.h"

#include <cmath>
#include <cstdio>

#include "art/figure.h"
#include "art/palette.h"
#include "core/painter.h"

namespace assetgen {

namespace pal = palette;

namespace {

constexpr float kPi = 3.14159265f;

// The pattern must hold exactly one int conversion such as %i. snprintf cuts the result at 63
// characters rather than overrun the buffer.
std::string numbered(const char* pattern, int i) {
  char buf[64];
  std::snprintf(buf, sizeof buf, pattern, i);
  return buf;
}

// Emblems drawn inside the power-up bubbles, centred at (cx, cy).
void emblemCap(Painter& p, float cx, float cy) {
  // The emblems paint on the bubble's layer after its ring, and take a centre rather than assume
  // one because the bubble bobs.
  const Rgba red = Rgba::hex(0xE8262E);
  p.ellipse(cx, cy, 6.5f, 5.5f, P(red));
  p.rect(cx - 6.5f, cy, 13, 2.5f, P(red));
  p.capsule(cx + 1, cy + 2.5f, cx + 8.5f, cy + 2.8f, 1.4f, P(Rgba::hex(0xA0161E)));
  p.circle(cx - 0.5f, cy - 1.5f, 2.4f, P(pal::kWhite));
  p.rect(cx - 4, cy - 4, 2, 1, P(Rgba::hex(0xFF7070)));
}

void emblemPuff(Painter& p, float cx, float cy) {
  p.circle(cx, cy, 6.5f, P(Rgba::hex(0xFF9EC8)));
  p.rect(cx - 2, cy - 3, 1.5f, 3.5f, P(pal::kInk));
  p.rect(cx + 1.5f, cy - 3, 1.5f, 3.5f, P(pal::kInk));
  p.rect(cx - 4.5f, cy + 1.5f, 2, 1, P(pal::kMagenta));
  p.rect(cx + 3.5f, cy + 1.5f, 2, 1, P(pal::kMagenta));
  p.ellipse(cx - 4, cy + 6, 3, 1.6f, P(Rgba::hex(0xD8204A)));
  p.ellipse(cx + 4, cy + 6, 3, 1.6f, P(Rgba::hex(0xD8204A)));
}

void emblemQuills(Painter& p, float cx, float cy) {
  const Rgba blue = Rgba::hex(0x1E5BE6);
  p.polygon({{cx - 1, cy - 5}, {cx - 9, cy - 3}, {cx - 2, cy - 1}}, P(blue));
  p.polygon({{cx - 2, cy - 1}, {cx - 10, cy + 2}, {cx - 1, cy + 2}}, P(blue));
  p.polygon({{cx - 2, cy + 2}, {cx - 7, cy + 7}, {cx + 1, cy + 4}}, P(blue));
  p.circle(cx + 1, cy, 5.5f, P(blue));
  p.ellipse(cx + 3, cy + 2.5f, 2.6f, 2, P(Rgba::hex(0xF7C99A)));
  p.ellipse(cx + 2.5f, cy - 1.5f, 1.8f, 2.2f, P(pal::kWhite));
  p.rect(cx + 3, cy - 2, 1, 2, P(pal::kInk));
}

void emblemFist(Painter& p, float cx, float cy) {
  const Rgba glove = Rgba::hex(0xD02A2A), knuckle = Rgba::hex(0x901818);
  p.roundedRect(cx - 5, cy - 5, 10, 9, 3, P(glove));
  // One-pixel grooves at cx - 4, cx - 1 and cx + 2 split the glove's top edge into fingers.
  for (int i = 0; i < 3; ++i) p.rect(cx - 4 + i * 3, cy - 5, 1, 3, P(knuckle));
  p.roundedRect(cx - 7, cy - 2, 4, 5, 1.5f, P(glove));   // thumb
  p.rect(cx - 4, cy + 4, 8, 3, P(Rgba::hex(0xF4F0E6)));  // the wrist wrap
  p.rect(cx - 4, cy + 5, 8, 1, P(Rgba::hex(0xC8C0B0)));
}

void emblemHelmet(Painter& p, float cx, float cy) {
  const Rgba shell = Rgba::hex(0xE0601E);
  p.circle(cx, cy, 6.5f, P(shell));
  p.rect(cx - 6.5f, cy + 1, 13, 4, P(shell));
  p.roundedRect(cx - 4, cy - 2, 9, 5, 2, P(Rgba::hex(0x58E06A)));
  p.rect(cx - 2, cy - 1, 3, 1, P(pal::kWhite));
  p.rect(cx - 7, cy + 4, 14, 2, P(Rgba::hex(0xF2B13A)));
}

}  // namespace

std::vector<Frame> coinFrames() {
  std::vector<Frame> out;
  // A pixel of room on every side for the ink and the rim.
  const float widths[3] = {7.5f, 5.0f, 2.0f};
  // The turn is suggested by narrowing the coin while its height stays put. The widest ellipse
  // spans 2.5 to 17.5, which leaves room for the outline within 20 pixels.
  for (int k = 0; k < 3; ++k) {
    Image frame(20, 20);
    Painter p(frame, 1, false);
    const float rx = widths[k];
    p.ellipse(10, 10, rx, 7.5f, P(Rgba::hex(0xC8841A)));
    // The inner ellipses shrink rx by 1.5 and 2.6, so the edge-on coin cannot use them: with rx =
    // 2 the second would have a width of -0.6. It gets a plain bright bar instead.
    if (rx > 3) {
      p.ellipse(10, 10, rx - 1.5f, 6, P(pal::kGold));
      p.ellipse(10 - rx * 0.15f, 9.5f, rx - 2.6f, 4.7f, P(Rgba::hex(0xFFE36A)));
      // A star stamped in the middle.
      std::vector<Pt> star;
      for (int i = 0; i < 10; ++i) {
        // Ten points 36 degrees apart alternate between radius 3.5 and 1.4, starting at the top
        // because -90 degrees is up. Their x offsets are squeezed by rx / 7.5, so the star narrows
        // with the coin, to two thirds at rx = 5.
        const float a = -kPi / 2 + i * kPi / 5;
        const float r = (i % 2 ? 1.4f : 3.5f);
        star.push_back({10 + std::cos(a) * r * rx / 7.5f, 10 + std::sin(a) * r});
      }
      p.polygon(star, P(Rgba::hex(0xE8A22A)));
      p.rect(10 - rx * 0.55f, 6, 1, 3, P(pal::kWhite));
    } else {
      p.rect(9, 3, 2, 14, P(Rgba::hex(0xFFE36A)));
    }
    frame.outline(pal::kInk);
    out.emplace_back(numbered("coin_%i.png", k + 1), frame);
  }
  return out;
}

std::vector<Frame> powerUpFrames() {
  // One row per power-up: the stem used in the file name, the colour shared by halo and ring, and
  // the function that paints the middle.
  struct Kind {
    const char* name;
    Rgba glow;
    void (*emblem)(Painter&, float, float);
  };
  const Kind kinds[5] = {{"mario", Rgba::hex(0xFF5A5A), emblemCap},
                         {"kirby", Rgba::hex(0xFF8CC8), emblemPuff},
                         {"sonic", Rgba::hex(0x4A8CFF), emblemQuills},
                         {"ryu", Rgba::hex(0xF4F0E6), emblemFist},
                         {"samus", Rgba::hex(0xFFA53A), emblemHelmet}};
  std::vector<Frame> out;
  for (const Kind& kind : kinds) {
    for (int k = 0; k < 6; ++k) {
      Image frame(32, 32);
      // Six steps of 60 degrees close the loop without a jump. Rounding gives bobs of 0, 1, 1, 0,
      // -1, -1, so the bubble moves by whole pixels.
      const float bob = std::round(1.5f * std::sin(k * kPi / 3));
      const float cy = 16 + bob;
      {
        // Soft halo that pulses.
        Painter p(frame, 1, false);
        // The alpha swings from 100 at k = 0 to 60 at k = 3, well inside the range of uint8_t.
        const uint8_t haloAlpha =
            static_cast<uint8_t>(60 + 40 * (0.5f + 0.5f * std::cos(k * kPi / 3)));
        p.circle(16, cy, 14.5f, P(kind.glow.withAlpha(haloAlpha)));
      }
      // The bubble has its own layer so that the ink follows its edge and not the halo's, which is
      // already on the frame.
      Image bubble(32, 32);
      Painter p(bubble, 1, false);
      p.circle(16, cy, 12, P(mix(kind.glow, pal::kIndigo, 0.55f)));
      p.ring(16, cy, 12, 2, P(kind.glow));
      kind.emblem(p, 16, cy);
      // Glossy highlight.
      p.ellipse(11, cy - 7, 3, 1.6f, P(pal::kWhite.withAlpha(210)));
      drawOutlined(frame, bubble, pal::kInk);
      // A sparkle circling the bubble.
      Painter s(frame, 1, false);
      // Starts at the top and moves 60 degrees a frame at radius 13, just outside the bubble: (16,
      // 3) at k = 0. Two crossed bars make a plus sign around that point.
      const float a = k * kPi / 3 - kPi / 2;
      const float sx = std::round(16 + std::cos(a) * 13), sy = std::round(cy + std::sin(a) * 13);
      s.rect(sx - 1, sy, 3, 1, P(pal::kWhite));
      s.rect(sx, sy - 1, 1, 3, P(pal::kWhite));
      out.emplace_back("pup_" + std::string(kind.name) + "_" + std::to_string(k + 1) + ".png",
                       frame);
    }
  }
  return out;
}

std::vector<Frame> hitFrames() {
  std::vector<Frame> out;
  for (int k = 0; k < 6; ++k) {
    Image frame(32, 32);
    Painter p(frame, 1, false);
    const float t = k / 5.0f;
    if (k < 4) {
      // A star burst that grows then thins.
      const float outer = 5 + 10 * std::sin(std::min(1.0f, t * 1.6f) * kPi / 2);
      const float inner = outer * (k < 2 ? 0.45f : 0.3f);
      std::vector<Pt> star;
      for (int i = 0; i < 16; ++i) {
        const float a = i * kPi / 8 + k * 0.2f;
        // Odd points are the notches. Even ones alternate between full and 0.7 length, giving four
        // long and four short spikes.
        const float r = (i % 2 ? inner : outer * (i % 4 == 0 ? 1.0f : 0.7f));
        star.push_back({16 + std::cos(a) * r, 16 + std::sin(a) * r});
      }
      p.polygon(star, P(k < 2 ? pal::kWhite : pal::kYellow));
      if (k >= 1) p.circle(16, 16, inner * 0.9f, P(k < 3 ? pal::kYellow : pal::kWhite));
    }
    // Sparks flying out.
    for (int i = 0; i < 8; ++i) {
      const float a = i * kPi / 4 + 0.4f;
      const float r = 6 + 11 * t;
      const Rgba c =
          (i % 2 ? pal::kGold : pal::kWhite).withAlpha(static_cast<uint8_t>(255 - 120 * t));
      // Sparks start at k = 2, 10.4 pixels out, and fade as they travel. In the last two frames
      // they are all that is drawn, without an outline.
      if (k >= 2)
        p.rect(std::round(16 + std::cos(a) * r), std::round(16 + std::sin(a) * r), 2, 2, P(c));
    }
    if (k < 4) frame.outline(Rgba::hex(0xC8500A));
    out.emplace_back(numbered("hit_%i.png", k + 1), frame);
  }
  return out;
}

Image blankImage() {
  // Nothing is painted on the new image, so it stays transparent.
  return Image(1, 1);
}

}  // namespace assetgen
