#include "art/city_art.h"

#include <algorithm>
#include <cmath>

#include "art/palette.h"
#include "core/painter.h"
#include "core/rng.h"

namespace assetgen {

namespace pal = palette;

namespace {

// A window with a frame, a sill and a warm light (or a dark pane).
void window(Image& img, int x, int y, int w, int h, Rgba frame, bool lit, bool curtain) {
  img.fillRect(x - 1, y - 1, w + 2, h + 2, frame);
  const Rgba glassTop = lit ? pal::kWindowLit : Rgba::hex(0x3A3466);
  const Rgba glassBottom = lit ? pal::kWindowWarm : Rgba::hex(0x241E48);
  for (int j = 0; j < h; ++j)
    img.fillRect(x, y + j, w, 1, mix(glassTop, glassBottom, j / std::max(1.0f, h - 1.0f)));
  // Mullion and a glint.
  img.fillRect(x + w / 2, y, 1, h, shade(frame, 0.9f));
  img.fillRect(x, y + h / 2, w, 1, shade(frame, 0.9f));
  img.fillRect(x + 1, y + 1, 2, 1, lit ? pal::kCream : Rgba::hex(0x6A64A0));
  if (curtain && lit) img.fillRect(x, y, w / 2, h / 2, Rgba::hex(0xE07A4A));
  img.fillRect(x - 2, y + h + 1, w + 4, 2, shade(frame, 1.25f));  // sill
  img.fillRect(x - 2, y + h + 3, w + 4, 1, shade(frame, 0.6f));
}

Image brickTile() {
  Image img(kTile, kTile, Rgba::hex(0xA8442E));
  const Rgba mortar = Rgba::hex(0x7A2E22), light = Rgba::hex(0xC0583A);
  for (int row = 0; row < 8; ++row) {
    const int y = row * 8;
    img.fillRect(0, y + 7, kTile, 1, mortar);
    const int offset = (row % 2) * 8;
    for (int x = offset; x < kTile + 16; x += 16) {
      img.fillRect((x) % kTile, y, 1, 7, mortar);
      img.fillRect((x + 2) % kTile, y + 1, 5, 1, light);
    }
  }
  window(img, 9, 14, 16, 26, Rgba::hex(0xE8D8B8), true, false);
  window(img, 39, 14, 16, 26, Rgba::hex(0xE8D8B8), false, false);
  return img;
}

Image concreteTile() {
  Image img(kTile, kTile, Rgba::hex(0x5E6E96));
  const Rgba seam = Rgba::hex(0x46547A), light = Rgba::hex(0x7484AE);
  img.fillRect(0, 0, kTile, 2, light);
  img.fillRect(0, 62, kTile, 2, seam);
  img.fillRect(0, 0, 1, kTile, seam);
  img.fillRect(32, 0, 1, 10, seam);
  // One long band of windows across the tile, so bands join between tiles.
  img.fillRect(0, 14, kTile, 30, Rgba::hex(0x2E3558));
  for (int i = 0; i < 4; ++i) {
    const bool lit = (i == 1 || i == 2);
    const int x = 2 + i * 16;
    for (int j = 0; j < 26; ++j)
      img.fillRect(x, 16 + j, 12, 1,
                   mix(lit ? pal::kWindowLit : Rgba::hex(0x4A4E8A),
                       lit ? pal::kWindowWarm : Rgba::hex(0x2E3266), j / 25.0f));
    img.fillRect(x + 1, 17, 2, 1, pal::kCream.withAlpha(200));
  }
  img.fillRect(0, 44, kTile, 2, light);
  img.fillRect(0, 46, kTile, 1, seam);
  return img;
}

Image stuccoTile() {
  Image img(kTile, kTile, Rgba::hex(0xE0B06A));
  Rng rng(0x57cc0);
  for (int i = 0; i < 90; ++i)
    img.set(rng.below(kTile), rng.below(kTile),
            (i % 2) ? Rgba::hex(0xCC9C58) : Rgba::hex(0xEEC486));
  // Arched windows with shutters.
  for (int wx : {8, 38}) {
    Image arch(18, 30);
    Painter p(arch, 1, false);
    p.roundedRect(0, 0, 18, 30, 8.5f, P(Rgba::hex(0x8A5A2E)));
    const bool lit = (wx == 8);
    p.roundedRect(2, 2, 14, 27, 6.5f,
                  Painter::vertical(2, lit ? pal::kWindowLit : Rgba::hex(0x3A3466), 29,
                                    lit ? pal::kWindowWarm : Rgba::hex(0x241E48)));
    p.rect(8.5f, 2, 1, 27, P(Rgba::hex(0x8A5A2E)));
    img.draw(arch, wx, 12);
    img.fillRect(wx - 2, 42, 22, 2, Rgba::hex(0xF4D49A));
    img.fillRect(wx - 2, 44, 22, 1, Rgba::hex(0xA87A44));
  }
  img.fillRect(0, 56, kTile, 2, Rgba::hex(0xC89450));
  return img;
}

Image glassTile() {
  Image img(kTile, kTile, Rgba::hex(0x1C4A5A));
  const Rgba frame = Rgba::hex(0x12303C);
  for (int j = 0; j < 4; ++j)
    for (int i = 0; i < 4; ++i) {
      const int x = i * 16, y = j * 16;
      const bool lit = ((i * 7 + j * 3) % 5) == 1;
      for (int r = 0; r < 14; ++r)
        img.fillRect(x + 1, y + 1 + r, 14, 1,
                     mix(lit ? Rgba::hex(0xFFE08A) : Rgba::hex(0x2E7A8A),
                         lit ? Rgba::hex(0xFFB04A) : Rgba::hex(0x1E5A6A), r / 13.0f));
      // Diagonal reflection streaks.
      if (!lit)
        for (int d = 0; d < 5; ++d) img.set(x + 3 + d, y + 9 - d, Rgba::hex(0x5AA6B2));
      img.fillRect(x, y, 16, 1, frame);
      img.fillRect(x, y, 1, 16, frame);
    }
  return img;
}

// Roof pieces: the ledge at the very top is the surface the runner lands on.
Image roof(int look) {
  Image img(kTile, kRoofHeight);
  switch (look) {
    case 0: {  // concrete coping over a dark band
      img.fillRect(0, 0, kTile, 3, Rgba::hex(0xD8D4CC));
      img.fillRect(0, 3, kTile, 5, Rgba::hex(0xA8A49C));
      img.fillRect(0, 8, kTile, 2, Rgba::hex(0x5A5660));
      img.fillRect(0, 10, kTile, 22, Rgba::hex(0x3E3A50));
      for (int x = 4; x < kTile; x += 16) img.fillRect(x, 14, 8, 12, Rgba::hex(0x4E4A64));
      img.fillRect(0, 29, kTile, 3, Rgba::hex(0x2A2638));
      break;
    }
    case 1: {  // red clay tiles
      img.fillRect(0, 0, kTile, 2, Rgba::hex(0xF0E4D0));
      img.fillRect(0, 2, kTile, 2, Rgba::hex(0x9A8A7A));
      for (int row = 0; row < 4; ++row)
        for (int x = -(row % 2) * 4; x < kTile; x += 8) {
          Image scale(8, 7);
          Painter p(scale, 1, false);
          p.roundedRect(0, 0, 8, 7, 3, P(Rgba::hex(row % 2 ? 0xB8402E : 0xCC5236)));
          p.rect(1, 5, 6, 1, P(Rgba::hex(0x8A2A20)));
          img.draw(scale, x, 4 + row * 6);
        }
      img.fillRect(0, 29, kTile, 3, Rgba::hex(0x5A2A22));
      break;
    }
    case 2: {  // green copper cornice
      img.fillRect(0, 0, kTile, 3, Rgba::hex(0x9CE6C0));
      img.fillRect(0, 3, kTile, 6, Rgba::hex(0x4AAE8A));
      img.fillRect(0, 9, kTile, 2, Rgba::hex(0x2A6E5A));
      for (int x = 2; x < kTile; x += 8) {
        img.fillRect(x, 11, 4, 5, Rgba::hex(0x4AAE8A));
        img.fillRect(x, 16, 4, 1, Rgba::hex(0x2A6E5A));
      }
      img.fillRect(0, 18, kTile, 14, Rgba::hex(0x3A4E5E));
      img.fillRect(0, 20, kTile, 1, Rgba::hex(0x56707E));
      img.fillRect(0, 29, kTile, 3, Rgba::hex(0x24303C));
      break;
    }
    default: {  // stone cornice with a neon strip
      img.fillRect(0, 0, kTile, 3, Rgba::hex(0xE8D8C0));
      img.fillRect(0, 3, kTile, 4, Rgba::hex(0xB8A48A));
      for (int x = 0; x < kTile; x += 6) img.fillRect(x + 1, 7, 3, 3, Rgba::hex(0xB8A48A));
      img.fillRect(0, 10, kTile, 22, Rgba::hex(0x2C2440));
      img.fillRect(0, 15, kTile, 3, Rgba::hex(0xFF4FA0));
      img.fillRect(0, 14, kTile, 1, Rgba::hex(0xFFB0D8));
      img.fillRect(0, 18, kTile, 1, Rgba::hex(0x9A2A6A));
      img.fillRect(0, 23, kTile, 2, Rgba::hex(0x38E0E8));
      img.fillRect(0, 29, kTile, 3, Rgba::hex(0x1C1630));
      break;
    }
  }
  return img;
}

}  // namespace

std::vector<Frame> buildingFrames() {
  return {{"building_1.png", brickTile()},
          {"building_2.png", concreteTile()},
          {"building_3.png", stuccoTile()},
          {"building_4.png", glassTile()}};
}

std::vector<Frame> roofFrames() {
  std::vector<Frame> out;
  for (int i = 0; i < 4; ++i) out.emplace_back("roof_" + std::to_string(i + 1) + ".png", roof(i));
  return out;
}

Image skylineTowers() {
  const int period = kSkylineWidth - 2;
  Image tile(period, kSkylineHeight);
  // Two rows of towers: far (hazy) and near (darker, with lit windows).
  struct Layer {
    uint64_t seed;
    int minH, maxH;
    Rgba body, edge, lit;
    float litChance;
  };
  const Layer layers[2] = {
      {0x51c7, 90, 200, Rgba::hex(0x5A4690), Rgba::hex(0x7458A8), Rgba::hex(0xE8A0B8), 0.15f},
      {0x9e11, 50, 150, Rgba::hex(0x2E2054), Rgba::hex(0x44306E), pal::kWindowLit, 0.35f}};
  for (const Layer& L : layers) {
    Rng rng(L.seed);
    int x = 0;
    while (x < period) {
      int w = rng.range(28, 64);
      if (x + w > period - 20) w = period - x;  // the last tower ends at the period
      const int h = rng.range(L.minH, L.maxH);
      const int top = kSkylineHeight - h;
      tile.fillRect(x, top, w, h, L.body);
      tile.fillRect(x, top, 2, h, L.edge);
      // Roof details: antenna, water tank or a stepped crown.
      const int detail = rng.below(4);
      if (detail == 0 && w > 10) {
        tile.fillRect(x + w / 2, top - 14, 1, 14, L.edge);
        tile.set(x + w / 2, top - 15, pal::kRed);
      } else if (detail == 1 && w > 24) {
        tile.fillRect(x + 6, top - 10, 12, 8, L.edge);
        tile.fillRect(x + 7, top - 2, 2, 2, L.body);
        tile.fillRect(x + 15, top - 2, 2, 2, L.body);
      } else if (detail == 2 && w > 20) {
        tile.fillRect(x + 4, top - 6, w - 8, 6, L.body);
        tile.fillRect(x + 8, top - 10, w - 16, 4, L.body);
      }
      // Windows in a grid.
      for (int wy = top + 6; wy < kSkylineHeight - 4; wy += 8)
        for (int wx = x + 4; wx + 3 < x + w - 2; wx += 6)
          if (rng.chance(L.litChance)) tile.fillRect(wx, wy, 3, 4, L.lit);
      x += w + rng.range(0, 6);
    }
  }
  // The seam repeats: the last two columns are the first two.
  Image out(kSkylineWidth, kSkylineHeight);
  out.copy(tile, 0, 0);
  out.copy(tile.cropped(0, 0, 2, kSkylineHeight), period, 0);
  return out;
}

namespace {

// The night sky, top to bottom: the dark blue-violet over the screen's top
// (the game continues it above the frame), plum, and the warm magenta and
// amber glow of the city at the horizon, in flat bands joined by an ordered
// dither like an old screen's.
Rgba skyColour(int x, int y) {
  struct Stop {
    float at;
    Rgba colour;
  };
  static const Stop kStops[] = {{0.00f, kNightZenith},        {0.33f, Rgba::hex(0x1A1244)},
                                {0.52f, Rgba::hex(0x241650)}, {0.70f, Rgba::hex(0x3A1E5E)},
                                {0.84f, Rgba::hex(0x7A3270)}, {1.00f, Rgba::hex(0xE8805A)}};
  static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  constexpr int kBands = 28;
  const float band = static_cast<float>(y) / (kSkyHeight - 1) * kBands;
  const int lower = static_cast<int>(band);
  const float fraction = band - static_cast<float>(lower);
  const int pick = fraction * 16 > static_cast<float>(kBayer[y % 4][x % 4]) ? lower + 1 : lower;
  const float u = std::min(1.0f, static_cast<float>(pick) / kBands);
  size_t i = 0;
  while (i + 2 < std::size(kStops) && u > kStops[i + 1].at) ++i;
  return mix(kStops[i].colour, kStops[i + 1].colour,
             (u - kStops[i].at) / (kStops[i + 1].at - kStops[i].at));
}

// Stars everywhere above the towers, fewer and fainter towards the
// horizon's glow. No moon: two skylines stand side by side while they
// scroll, and anything as big as a moon would show twice.
void drawStars(Image& img, int period) {
  Rng rng(0x57a25);
  for (int i = 0; i < 110; ++i) {
    const int x = rng.below(period), y = rng.range(4, kSkyHeight - kSkylineHeight + 20);
    const Rgba c = rng.chance(0.3) ? Rgba::hex(0xFFE0A8) : Rgba::hex(0xF4ECFF);
    const float fade = 1.0f - static_cast<float>(y) / (kSkyHeight - kSkylineHeight + 40);
    img.blend(x, y, c, 0.35f + 0.65f * fade);
    if (rng.chance(0.12)) {  // a bigger star with a small cross
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        img.blend((x + dx + period) % period, y + dy, c, 0.45f * fade + 0.2f);
    }
  }
}

}  // namespace

Image skylineImage() {
  const int period = kSkylineWidth - 2;
  Image tile(period, kSkyHeight);
  for (int y = 0; y < kSkyHeight; ++y)
    for (int x = 0; x < period; ++x) tile.set(x, y, skyColour(x, y));
  drawStars(tile, period);
  tile.draw(skylineTowers().cropped(0, 0, period, kSkylineHeight), 0, kSkyHeight - kSkylineHeight);
  // The seam repeats: the last two columns are the first two.
  Image out(kSkylineWidth, kSkyHeight);
  out.copy(tile, 0, 0);
  out.copy(tile.cropped(0, 0, 2, kSkyHeight), period, 0);
  return out;
}

Image lampImage() {
  Image img(24, 128);
  Painter p(img, 1, false);
  const Rgba post = Rgba::hex(0x2A2238), postLight = Rgba::hex(0x4A3E5E);
  // A warm glow around the lamp head.
  for (int r = 11; r >= 4; --r)
    p.circle(14, 13, static_cast<float>(r),
             P(Rgba::hex(0xFFD66B, static_cast<uint8_t>(28 + (11 - r) * 10))));
  p.rect(5, 20, 4, 108, P(post));
  p.rect(5, 20, 1, 108, P(postLight));
  p.rect(3, 116, 8, 12, P(post));
  p.rect(2, 124, 10, 4, P(post));
  p.capsule(7, 22, 7, 12, 1.5f, P(post));
  p.capsule(7, 11, 14, 8, 1.5f, P(post));
  p.roundedRect(10, 8, 9, 5, 2, P(post));
  p.rect(11, 13, 7, 3, P(Rgba::hex(0xFFF2B0)));
  p.rect(12, 16, 5, 1, P(Rgba::hex(0xFFD66B)));
  return img;
}

Image cloudImage() {
  // A night cloud: a dusky body, lit warm from below by the city and pale
  // along its top by the moon.
  Image img(96, 40);
  Painter p(img, 1, false);
  const Rgba under = Rgba::hex(0xB0507A), body = Rgba::hex(0x4A3270), rim = Rgba::hex(0x7A64A8);
  const float puffs[][3] = {{18, 26, 11}, {36, 20, 15}, {56, 17, 16}, {74, 24, 12}, {46, 28, 11}};
  for (const auto& q : puffs) p.circle(q[0] + 1, q[1] + 2, q[2], P(under));
  p.rect(10, 26, 74, 11, P(under));
  for (const auto& q : puffs) p.circle(q[0], q[1] - 1, q[2] - 0.5f, P(rim));
  for (const auto& q : puffs) p.circle(q[0] + 1, q[1], q[2] - 1.5f, P(body));
  p.rect(10, 24, 74, 9, P(body));
  img.outline(Rgba::hex(0x24183E, 220));
  return img;
}

}  // namespace assetgen
