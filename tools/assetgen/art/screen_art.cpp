#include "art/screen_art.h"

#include <cmath>

#include "art/city_art.h"
#include "art/enemy_art.h"
#include "art/item_art.h"
#include "art/palette.h"
#include "core/rng.h"

namespace assetgen {

namespace pal = palette;

namespace {

Image tvOct(int s) {
  Image img(kTvLength * s, kTvDepth * s);
  const float band = kTvBand, depth = kTvDepth, radius = depth - band;
  // A warm dark plastic set: a lit lip round the opening, a shaded step,
  // the body, and a darker outer edge.
  const Rgba rim = Rgba::hex(0xB07A58), step = Rgba::hex(0x5A3828), body = Rgba::hex(0x34201A),
             edge = Rgba::hex(0x1E1210);
  for (int j = 0; j < img.height(); ++j)
    for (int i = 0; i < img.width(); ++i) {
      const float u = (i + 0.5f) / s, v = (j + 0.5f) / s;
      const bool corner = u < depth;
      // Distance into the bezel from the edge of the rounded opening (points).
      const float d = corner ? std::hypot(depth - u, depth - v) - radius : band - v;
      float a = std::clamp(0.5f + d * s, 0.0f, 1.0f);
      if (a <= 0.0f) continue;
      // Pieces overlap in the corner square: there each draws half the
      // coverage so that the two together give the intended edge.
      if (corner && a < 1.0f) a = 1.0f - std::sqrt(1.0f - a);
      const float outer = corner ? std::min(u, v) : v;  // distance from the screen edge
      Rgba c = d < 1.0f ? rim : (d < 2.2f ? step : (outer < 1.5f ? edge : body));
      img.set(i, j, c.withAlpha(static_cast<uint8_t>(std::lround(a * 255))));
    }
  return img;
}

Image noiseTile(int s) {
  // Specks of 2 x 2 base pixels with grey levels spread evenly around the
  // middle: the static flickers but the screen's brightness stays even.
  const int n = kNoiseTile;
  Image base(n, n);
  Rng rng(0x7e1e);
  for (int y = 0; y < n; y += 2)
    for (int x = 0; x < n; x += 2) {
      int v = 56 + rng.below(145);
      if ((y / 2) % 2 == 1) v -= 10;  // faint scan lines
      if ((y / 2) % 2 == 0) v += 10;
      const uint8_t g = static_cast<uint8_t>(std::clamp(v, 0, 255));
      const Rgba c(g, g, static_cast<uint8_t>(std::min(255, g + 6)));
      base.fillRect(x, y, 2, 2, c);
    }
  return base.scaled(s);
}

Image findFrame(const std::vector<Frame>& frames, const std::string& name) {
  for (const auto& f : frames)
    if (f.first == name) return f.second;
  return Image(1, 1);
}

// A strip of rooftops for the pictures, in base pixels (one art pixel = k points).
void rooftops(Image& img, int s, float y, float x0, float x1, const std::vector<int>& heights) {
  const auto buildings = buildingFrames();
  const auto roofs = roofFrames();
  float x = x0;
  int i = 0;
  while (x < x1) {
    const int h = heights[static_cast<size_t>(i) % heights.size()];
    const float top = y - h * kTile * 0.5f;
    for (int c = 0; c < 2; ++c) {
      for (float wy = top + kRoofHeight * 0.5f; wy < img.height() / static_cast<float>(s);
           wy += kTile * 0.5f)
        stamp(img, buildings[static_cast<size_t>(i) % 4].second.cropped(0, 0, kTile, kTile),
              x + c * 32, wy, 1, s);
      stamp(img, roofs[static_cast<size_t>(i * 3 + 1) % 4].second, x + c * 32, top, 1, s);
    }
    x += 64 + 40;
    ++i;
  }
}

Image titlePicture(int s, const FontRasterizer& font) {
  const int w = 683, h = 384;
  Image img(w * s, h * s);
  Painter p(img, static_cast<float>(s), true);
  p.setFont(&font);
  // A veil of night over the menu's sky: deep indigo at the top thinning
  // to a warm plum at the horizon, translucent so the sky's slow colour
  // changes still show through it; densest behind the name.
  for (int j = 0; j < h * s; ++j) {
    const float t = static_cast<float>(j) / (h * s - 1);
    const Rgba veil = mix(Rgba::hex(0x120C34, 246), Rgba::hex(0x6A2A6A, 120), t);
    img.fillRect(0, j, w * s, 1, veil);
  }
  // Stars and a big moon.
  Rng rng(0x5ca7);
  for (int i = 0; i < 70; ++i) {
    const float x = static_cast<float>(rng.uniform(0, w)),
                y = static_cast<float>(rng.uniform(0, 200));
    p.circle(x, y, rng.chance(0.2) ? 1.6f : 0.9f,
             P(Rgba::hex(0xFFF4D6, static_cast<uint8_t>(rng.range(120, 255)))));
  }
  // Everything that matters stays inside the middle 512 x 292 points, what
  // a 4:3 screen and a 21:9 screen both show of the picture.
  // The moon rises behind the towers, clear of the name's letters.
  p.circle(552, 178, 38, P(Rgba::hex(0xFFE8B0, 70)));
  p.circle(552, 178, 30, P(Rgba::hex(0xFFF0C8)));
  p.circle(542, 170, 6, P(Rgba::hex(0xF0DCA8)));
  p.circle(563, 190, 4.5f, P(Rgba::hex(0xF0DCA8)));
  p.circle(559, 164, 3, P(Rgba::hex(0xF0DCA8)));
  // The skyline and a row of rooftops along the bottom.
  const Image skyline = skylineTowers();
  stamp(img, skyline, -1, h - kSkylineHeight, 1, s);
  rooftops(img, s, h - 60, -10, static_cast<float>(w), {2, 3, 2, 1, 3, 2, 3});
  // The runner leaping over a gap, a stomped enemy and a coin trail.
  const auto runner = runnerFrames();
  const auto enemies = enemyFrames();
  const auto coins = coinFrames();
  for (int i = 0; i < 5; ++i) {
    const float t = i / 4.0f;
    stamp(img, coins[static_cast<size_t>(i) % 3].second, 118 + i * 30,
          218 - std::sin(t * 3.14159f) * 40, 1, s);
  }
  stamp(img, findFrame(runner, "NormalSalta.png"), 250, 150, 2, s);
  stamp(img, findFrame(enemies, "Enemy2Idle1.png"), 470, 250, 2, s);
  stamp(img, findFrame(enemies, "Enemy1Idle1.png"), 112, 254, 2, s);
  // The name, big, with a soft warm shadow. The menu tints the whole picture
  // through four colours, one of them a dim brown that keeps only half the
  // red, a third of the green and a quarter of the blue: only letters close
  // to white stay bright enough against their ink in every tint, so they
  // are white and the warmth is in their shadow.
  gradientText(img, font, s, "Tellarune", 344, 126, 78, Rgba::hex(0x5A1A4A, 220),
               Rgba::hex(0x5A1A4A, 220), Rgba::hex(0x3A1030, 220), 5, 1);
  gradientText(img, font, s, "Tellarune", 341, 122, 78, pal::kWhite, pal::kWhite, pal::kInk, 4, 1);
  p.text("ROOFTOP RUNNER", 341, 152, 18, pal::kCream, pal::kInk, 2, 1);
  return img;
}

// ---- tutorial pages ----

constexpr int kPageW = 360, kPageH = 240;

struct Page {
  Image img;
  Painter p;
  int s;
  Page(int scale, const FontRasterizer& font)
      : img(kPageW * scale, kPageH * scale), p(img, static_cast<float>(scale), true), s(scale) {
    p.setFont(&font);
    panel(p, 0, 0, kPageW, kPageH, Rgba::hex(0x24305E, 240), Rgba::hex(0x3A8CE8));
  }
};

void title(Page& pg, const FontRasterizer& font, const std::string& text) {
  gradientText(pg.img, font, pg.s, text, kPageW * 0.5f, 36, 22, pal::kYellow, pal::kAmber,
               pal::kInk, 2, 1);
}

void caption(Page& pg, const std::string& text, float y) {
  pg.p.text(text, kPageW * 0.5f, y, 12, pal::kCream, pal::kInk, 1.2f, 1);
}

// A dotted arc from (x0, y0) to (x1, y1) peaking `height` points above.
void arc(Page& pg, float x0, float y0, float x1, float y1, float height, Rgba c) {
  for (int i = 0; i <= 16; ++i) {
    const float t = i / 16.0f;
    const float x = x0 + (x1 - x0) * t;
    const float y = y0 + (y1 - y0) * t - height * 4 * t * (1 - t);
    pg.p.circle(x, y, 1.6f, P(pal::kInk));
    pg.p.circle(x, y, 1.0f, P(c));
  }
}

// A building block for the pages: roof at `top`, down to `bottom`.
void building(Page& pg, float x, float top, float bottom, int look, int cols) {
  const auto buildings = buildingFrames();
  const auto roofs = roofFrames();
  for (int c = 0; c < cols; ++c) {
    for (float y = top + 14; y < bottom; y += 32) {
      const float hgt = std::min(32.0f, bottom - y);
      Image tile =
          buildings[static_cast<size_t>(look)].second.cropped(0, 0, 32, static_cast<int>(hgt));
      stamp(pg.img, tile, x + c * 32, y, 1, pg.s);
    }
    stamp(pg.img, roofs[static_cast<size_t>(look)].second.cropped(0, 0, 32, 16), x + c * 32, top, 1,
          pg.s);
  }
}

// A short arrow pointing down, from a power-up to the form it gives.
void downArrow(Page& pg, float x, float y) {
  pg.p.capsule(x, y - 7, x, y + 1, 2.6f, P(pal::kInk));
  pg.p.polygon({{x - 6.5f, y - 1.5f}, {x + 6.5f, y - 1.5f}, {x, y + 6.5f}}, P(pal::kInk));
  pg.p.capsule(x, y - 6, x, y, 1.3f, P(pal::kWhite));
  pg.p.polygon({{x - 4.5f, y - 0.5f}, {x + 4.5f, y - 0.5f}, {x, y + 4.5f}}, P(pal::kWhite));
}

void tapIcon(Page& pg, float x, float y, const std::string& label) {
  pg.p.circle(x, y, 9, P(pal::kInk));
  pg.p.circle(x, y, 7.5f, P(pal::kWhite.withAlpha(230)));
  pg.p.ring(x, y, 13, 2, P(pal::kWhite.withAlpha(150)));
  pg.p.text(label, x, y + 26, 11, pal::kYellow, pal::kInk, 1.2f, 1);
}

// A keyboard key seen from above, its letter on top.
void keyCap(Page& pg, float x, float y, float w, float h, const std::string& letter) {
  pg.p.roundedRect(x, y, w, h, 6, P(pal::kInk));
  pg.p.roundedRect(x + 2, y + 2, w - 4, h - 4, 5, P(Rgba::hex(0xB8BCC8)));
  pg.p.roundedRect(x + 5, y + 3, w - 10, h - 11, 4, P(pal::kCream));
  pg.p.text(letter, x + w * 0.5f, y + h * 0.5f + 5, 18, pal::kInk, pal::kInk, 0.0f, 1);
}

// A gamepad's shoulder button: a wide rounded bar on the pad's top edge.
void shoulderButton(Page& pg, float x, float y, float w, float h) {
  pg.p.roundedRect(x, y + h * 0.35f, w, h * 0.65f, 8, P(pal::kInk));
  pg.p.roundedRect(x + 2, y + h * 0.35f + 2, w - 4, h * 0.65f - 4, 6, P(Rgba::hex(0x5A5E6E)));
  pg.p.roundedRect(x + 4, y, w - 8, h * 0.5f, 6, P(pal::kInk));
  pg.p.roundedRect(x + 6, y + 2, w - 12, h * 0.5f - 3, 5, P(Rgba::hex(0xE84A5F)));
}

Image tutorial(int n, int s, const FontRasterizer& font) {
  Page pg(s, font);
  const auto runner = runnerFrames();
  const auto enemies = enemyFrames();
  const auto pups = powerUpFrames();
  const float ground = 170;
  switch (n) {
    case 1: {
      title(pg, font, "TAP TO JUMP");
      building(pg, 20, ground, 200, 0, 10);
      stamp(pg.img, findFrame(runner, "NormalCorre3.png"), 36, ground - 47, 1, s);
      arc(pg, 60, ground - 30, 150, ground - 30, 30, pal::kWhite);
      arc(pg, 60, ground - 30, 300, ground - 30, 66, pal::kYellow);
      // The high jumper on its way down, clear of the title.
      stamp(pg.img, findFrame(runner, "NormalSalta.png"), 222, ground - 118, 1, s);
      tapIcon(pg, 100, 58, "TAP");
      tapIcon(pg, 318, 78, "HOLD");
      caption(pg, "Tap to jump. Hold longer to jump higher.", 218);
      break;
    }
    case 2: {
      title(pg, font, "GAPS AND WALLS");
      // Buildings stop short of the two caption lines.
      building(pg, 14, ground, 192, 1, 3);
      building(pg, 174, ground - 24, 192, 2, 3);
      arc(pg, 70, ground - 36, 196, ground - 60, 50, pal::kYellow);
      stamp(pg.img, findFrame(runner, "NormalSalta.png"), 100, ground - 110, 1, s);
      stamp(pg.img, findFrame(runner, "NormalCorre1.png"), 40, ground - 47, 1, s);
      // A crash into a wall, crossed out.
      building(pg, 284, ground - 64, 192, 3, 2);
      stamp(pg.img, findFrame(runner, "NormalCorre5.png"), 254, ground - 70, 1, s);
      pg.p.capsule(262, 72, 290, 100, 3.5f, P(pal::kInk));
      pg.p.capsule(262, 100, 290, 72, 3.5f, P(pal::kInk));
      pg.p.capsule(262, 72, 290, 100, 2.2f, P(pal::kRed));
      pg.p.capsule(262, 100, 290, 72, 2.2f, P(pal::kRed));
      caption(pg, "Jump the gaps. Walls taller than your", 206);
      caption(pg, "knees stop you: jump before them!", 222);
      break;
    }
    case 3: {
      title(pg, font, "STOMP AND COMBO");
      building(pg, 14, ground, 192, 0, 10);
      const char* types[] = {"Enemy1Idle1.png", "Enemy2Idle1.png", "Enemy3Idle1.png"};
      const char* points[] = {"+100", "+200", "+300"};
      for (int i = 0; i < 3; ++i) {
        const float x = 90 + i * 80;
        stamp(pg.img, findFrame(enemies, types[i]), x, ground - 38, 1, s);
        arc(pg, x - 50, ground - 70, x + 16, ground - 44, 40, pal::kYellow);
        gradientText(pg.img, font, s, points[i], x + 20, ground - 62, 14, pal::kYellow, pal::kGold,
                     pal::kInk, 1.4f, 1);
      }
      stamp(pg.img, findFrame(runner, "NormalSalta.png"), 24, ground - 110, 1, s);
      gradientText(pg.img, font, s, "COMBO!", 260, 78, 20, pal::kYellow, pal::kOrange, pal::kInk, 2,
                   1);
      caption(pg, "Land on enemies to stomp them.", 206);
      caption(pg, "Chain stomps in one jump for a combo!", 222);
      break;
    }
    case 4: {
      title(pg, font, "POWER-UPS");
      const char* kinds[] = {"mario", "kirby", "sonic", "ryu", "samus"};
      const char* forms[] = {"MarioSalta2.png", "KirbyFlota1.png", "SonicFlota2.png",
                             "RyuFlota1.png", "SamusSalta2.png"};
      const char* moves[] = {"JUMP", "FLOAT", "DASH", "SPIN", "FLIP"};
      for (int i = 0; i < 5; ++i) {
        const float x = 22 + i * 66;
        stamp(pg.img, findFrame(pups, std::string("pup_") + kinds[i] + "_1.png"), x + 8, 52, 1, s);
        downArrow(pg, x + 24, 98);
        stamp(pg.img, findFrame(runner, forms[i]), x, 108, 1, s);
        pg.p.text(moves[i], x + 24, 176, 11, pal::kYellow, pal::kInk, 1.2f, 1);
      }
      caption(pg, "Grab a power-up to change form. Tap again", 206);
      caption(pg, "in the air for its special move!", 222);
      break;
    }
    default: {
      title(pg, font, "SHAKE TO FIX!");
      // A television full of static.
      pg.p.roundedRect(12, 56, 130, 110, 14, P(pal::kInk));
      pg.p.roundedRect(15, 59, 124, 104, 12, P(Rgba::hex(0xC8642A)));
      pg.p.roundedRect(24, 67, 92, 86, 10, P(pal::kInk));
      Image tile = noiseTile(1).cropped(0, 0, 88, 82);
      stamp(pg.img, tile, 26, 69, 1, s);
      pg.p.circle(127, 82, 5, P(pal::kCream));
      pg.p.circle(127, 100, 5, P(pal::kCream));
      pg.p.capsule(52, 56, 36, 34, 1.5f, P(pal::kInk));
      pg.p.capsule(82, 56, 100, 36, 1.5f, P(pal::kInk));
      // A phone being shaken.
      pg.p.roundedRect(178, 66, 54, 96, 10, P(pal::kInk));
      pg.p.roundedRect(182, 70, 46, 88, 8, P(Rgba::hex(0x3A8CE8)));
      pg.p.roundedRect(186, 78, 38, 70, 4, P(Rgba::hex(0x7AD8C8)));
      for (int i = 0; i < 3; ++i) {
        const float o = 6 + i * 6.0f;
        pg.p.capsule(170 - o, 90 + i * 4, 170 - o, 126 - i * 4, 1.8f, P(pal::kYellow));
        pg.p.capsule(240 + o, 90 + i * 4, 240 + o, 126 - i * 4, 1.8f, P(pal::kYellow));
      }
      // On a desktop: the S key, or a gamepad's shoulder button.
      pg.p.text("OR", 280, 116, 11, pal::kCream, pal::kInk, 1.2f, 1);
      keyCap(pg, 300, 60, 40, 38, "S");
      shoulderButton(pg, 296, 112, 48, 24);
      caption(pg, "When the picture breaks into static, shake", 192);
      caption(pg, "the device, press S or a shoulder button", 208);
      caption(pg, "until it clears. Seven shakes fix the set!", 224);
      break;
    }
  }
  return std::move(pg.img);
}

}  // namespace

std::vector<ScaledPicture> screenPictures() {
  std::vector<ScaledPicture> out;
  out.push_back(
      {"tv_oct.png", kTvLength, kTvDepth, [](int s, const FontRasterizer&) { return tvOct(s); }});
  out.push_back({"noise.png", kNoiseTile, kNoiseTile,
                 [](int s, const FontRasterizer&) { return noiseTile(s); }});
  out.push_back({"MainMenu.png", 683, 384, titlePicture});
  for (int n = 1; n <= 5; ++n)
    out.push_back({"tutorial" + std::to_string(n) + ".png", kPageW, kPageH,
                   [n](int s, const FontRasterizer& font) { return tutorial(n, s, font); }});
  return out;
}

}  // namespace assetgen
