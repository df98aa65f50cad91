/*
 * Draws the game's buttons, score panel and credits panel, and provides the sprite, frame and
 * lettering helpers that other pictures share. Layout is in points, and each picture is rendered
 * at a whole-number scale, so one set of coordinates serves each size. The two list builders draw
 * nothing themselves: they return entries holding a name, a size in points and a closure. When
 * that closure is called with a scale and a font, it makes its own image, binds a Painter to it
 * and hands the Painter the font before any text is drawn.
 */
#include "art/ui_art.h"

#include <cmath>

#include "art/palette.h"

namespace assetgen {

namespace pal = palette;

// Places pixel art with its top left corner at (x, y) in points, one art pixel covering k points.
// Enlargement is by the whole factor k * scale: a 48-pixel frame with k = 2 at scale 3 becomes 288
// pixels wide. Only the position is rounded.
void stamp(Image& dst, const Image& art, float x, float y, int k, int scale) {
  dst.draw(art.scaled(k * scale), static_cast<int>(std::lround(x * scale)),
           static_cast<int>(std::lround(y * scale)));
}

// Builds a frame from nested rounded boxes, each painted over the last, so the order matters. The
// insets 0, 2, 6 and 7 leave 2 points of ink, 4 of rim, 1 of ink and then the face; the radii
// shrink with them to keep the corners even.
void panel(Painter& p, float x, float y, float w, float h, Rgba face, Rgba rim) {
  p.roundedRect(x, y, w, h, 14, P(pal::kInk));
  p.roundedRect(x + 2, y + 2, w - 4, h - 4, 12,
                Painter::vertical(y, shade(rim, 1.2f), y + h, shade(rim, 0.7f)));
  p.roundedRect(x + 6, y + 6, w - 12, h - 12, 9, P(pal::kInk));
  p.roundedRect(x + 7, y + 7, w - 14, h - 14, 8,
                Painter::vertical(y, shade(face, 1.15f), y + h, shade(face, 0.8f)));
  // Faint scan lines across the face.
  for (float sy = y + 9; sy < y + h - 9; sy += 3)
    p.rect(x + 9, sy, w - 18, 1, P(Rgba(0, 0, 0, 22)));
}

// Fills letters with a vertical gradient by first drawing them white with a black outline on an
// empty layer as large as dst, then recolouring that layer pixel by pixel into dst. The font
// itself only has to draw flat colours.
void gradientText(Image& dst, const FontRasterizer& font, int scale, const std::string& text,
                  float x, float baseline, float size, Rgba top, Rgba bottom, Rgba ink,
                  float outline, int align) {
  Image layer(dst.width(), dst.height());
  const int px = static_cast<int>(std::lround(size * scale));
  font.drawText(layer, x * scale, baseline * scale, text, px, pal::kWhite, Rgba(0, 0, 0, 255),
                static_cast<int>(std::lround(outline * scale)), align);
  // The gradient runs from about the top of the capitals to the baseline. With size 30, baseline
  // 44 and scale 2 that is rows 43 to 88. Outline rows below the baseline give a factor above 1.
  const float y0 = (baseline - size * 0.75f) * scale, y1 = baseline * scale;
  for (int j = 0; j < layer.height(); ++j)
    for (int i = 0; i < layer.width(); ++i) {
      const Rgba c = layer.at(i, j);
      if (c.a == 0) continue;
      const Rgba fill = mix(top, bottom, (j - y0) / std::max(1.0f, y1 - y0));
      // Red serves as the mask: 255 is pure letter, 0 pure outline, and values between are the
      // smoothed seam, which gets a matching blend of both.
      const Rgba out = mix(ink, fill, c.r / 255.0f);
      dst.blend(i, j, out.withAlpha(c.a));
    }
}

namespace {

enum class Icon { None, Left, Right, Close };

// Sizes are in points. The brace lists fill these fields by position, so icon stays last, where
// text buttons can omit it and get None.
struct ButtonStyle {
  std::string name;
  int w, h;
  Rgba colour;
  std::string label;
  float textSize;
  Icon icon = Icon::None;
};

Image drawButton(const ButtonStyle& b, bool pressed, int scale, const FontRasterizer& font) {
  Image img(b.w * scale, b.h * scale);
  Painter p(img, static_cast<float>(scale), true);
  p.setFont(&font);
  const float w = static_cast<float>(b.w), h = static_cast<float>(b.h);
  const float r = std::min(h * 0.38f, 14.0f);
  // Top and depth add up to 4 in both states, so the face keeps its height and a press just moves
  // it down 3 points. A 48-point button has a 41-point face either way.
  const float depth = pressed ? 1.0f : 4.0f;
  const float top = pressed ? 3.0f : 0.0f;
  const Rgba face = pressed ? shade(b.colour, 0.78f) : b.colour;
  // Outline, the side that gives depth, then the face.
  p.roundedRect(0, top, w, h - top, r, P(pal::kInk));
  p.roundedRect(1.5f, top + 1.5f, w - 3, h - top - 3, r - 1.5f, P(shade(face, 0.55f)));
  const float faceH = h - top - 3 - depth;
  p.roundedRect(1.5f, top + 1.5f, w - 3, faceH, r - 1.5f,
                Painter::vertical(top, shade(face, 1.18f), top + faceH, shade(face, 0.88f)));
  // Gloss along the top.
  p.roundedRect(r * 0.6f, top + 3, w - r * 1.2f, std::max(2.0f, faceH * 0.22f), 2,
                P(pal::kWhite.withAlpha(pressed ? 40 : 80)));
  // The centre is that of the face, not the whole button, so label and icon move down with a
  // press.
  const float cx = w * 0.5f, cy = top + 1.5f + faceH * 0.5f;
  const Rgba ink = pal::kInk, light = pressed ? Rgba::hex(0xE8E0D0) : pal::kWhite;
  switch (b.icon) {
    case Icon::Left:
    case Icon::Right: {
      // One set of points serves both arrows: d mirrors it about cx.
      const float d = (b.icon == Icon::Left) ? -1.0f : 1.0f;
      const float s = h * 0.22f;
      std::vector<Pt> tri = {{cx + d * s * 1.1f, cy},
                             {cx - d * s * 0.8f, cy - s * 1.2f},
                             {cx - d * s * 0.8f, cy + s * 1.2f}};
      std::vector<Pt> rim = {{cx + d * (s * 1.1f + 2.2f), cy},
                             {cx - d * (s * 0.8f + 1.6f), cy - s * 1.2f - 2.5f},
                             {cx - d * (s * 0.8f + 1.6f), cy + s * 1.2f + 2.5f}};
      p.polygon(rim, P(ink));
      p.polygon(tri, P(light));
      break;
    }
    case Icon::Close: {
      const float s = h * 0.2f;
      // Both ink strokes come before the light ones; otherwise the second ink stroke would cut
      // across the first light one.
      p.capsule(cx - s, cy - s, cx + s, cy + s, 3.2f, P(ink));
      p.capsule(cx - s, cy + s, cx + s, cy - s, 3.2f, P(ink));
      p.capsule(cx - s, cy - s, cx + s, cy + s, 1.8f, P(light));
      p.capsule(cx - s, cy + s, cx + s, cy - s, 1.8f, P(light));
      break;
    }
    case Icon::None:
      if (!b.label.empty())
        p.text(b.label, cx, cy + b.textSize * 0.36f, b.textSize, light, ink, 1.5f, 1);
      break;
  }
  return img;
}

}  // namespace

std::vector<ScaledPicture> buttonPictures() {
  const std::vector<ButtonStyle> styles = {
      {"button_play", 96, 64, Rgba::hex(0x3CC85A), "PLAY", 24},
      {"button_tutorial", 128, 48, Rgba::hex(0x3A8CE8), "HOW TO", 20},
      {"button_exit", 128, 48, Rgba::hex(0xE04A4A), "EXIT", 20},
      {"btn_credits", 96, 32, Rgba::hex(0x9A5AD8), "CREDITS", 13},
      {"button_replay", 128, 48, Rgba::hex(0x3CC85A), "REPLAY", 20},
      {"button_main_menu", 128, 48, Rgba::hex(0xF08A2A), "MENU", 20},
      {"button_left", 40, 40, Rgba::hex(0x3A8CE8), "", 0, Icon::Left},
      {"button_right", 40, 40, Rgba::hex(0x3A8CE8), "", 0, Icon::Right},
      {"button_close", 40, 40, Rgba::hex(0xE04A4A), "", 0, Icon::Close},
  };
  std::vector<ScaledPicture> out;
  for (const ButtonStyle& style : styles) {
    for (bool pressed : {false, true}) {
      ScaledPicture pic;
      pic.name = style.name + (pressed ? "_off.png" : ".png");
      pic.width = style.w;
      pic.height = style.h;
      // Captures style by copy, since the closure outlives the local styles list.
      pic.draw = [style, pressed](int s, const FontRasterizer& f) {
        return drawButton(style, pressed, s, f);
      };
      out.push_back(pic);
    }
  }
  // The page counter's plate: a button face without a label.
  ScaledPicture plate;
  plate.name = "button_blank.png";
  plate.width = 48;
  plate.height = 32;
  plate.draw = [](int s, const FontRasterizer& f) {
    // An empty label with no icon skips both kinds of drawing, leaving the bare face.
    return drawButton({"button_blank", 48, 32, Rgba::hex(0x4A3E7A), "", 0}, false, s, f);
  };
  out.push_back(plate);
  return out;
}

std::vector<ScaledPicture> panelPictures() {
  std::vector<ScaledPicture> out;
  out.push_back({"score_bg.png", 320, 256, [](int s, const FontRasterizer& font) {
                   Image img(320 * s, 256 * s);
                   Painter p(img, static_cast<float>(s), true);
                   p.setFont(&font);
                   panel(p, 0, 0, 320, 256, Rgba::hex(0x2E2255, 238), Rgba::hex(0xC8642A));
                   gradientText(img, font, s, "GAME OVER", 160, 44, 30, pal::kYellow, pal::kAmber,
                                pal::kInk, 2.5f, 1);
                   p.rect(40, 56, 240, 2, P(Rgba::hex(0xC8642A)));
                   p.text("SCORE", 160, 84, 15, pal::kCream, pal::kInk, 1.5f, 1);
                   p.text("BEST", 160, 196, 14, pal::kCream, pal::kInk, 1.5f, 1);
                   // Little stars beside the captions.
                   for (float x : {104.0f, 216.0f}) {
                     // Each star is centred on x, 56 points either side of the panel's middle at
                     // 160.
                     p.polygon({{x, 72},
                                {x + 2.5f, 77},
                                {x + 8, 78},
                                {x + 3.5f, 81.5f},
                                {x + 5, 87},
                                {x, 84},
                                {x - 5, 87},
                                {x - 3.5f, 81.5f},
                                {x - 8, 78},
                                {x - 2.5f, 77}},
                               P(pal::kGold));
                   }
                   return img;
                 }});
  out.push_back({"credits.png", 320, 240, [](int s, const FontRasterizer& font) {
                   Image img(320 * s, 240 * s);
                   Painter p(img, static_cast<float>(s), true);
                   p.setFont(&font);
                   panel(p, 0, 0, 320, 240, Rgba::hex(0x1E2A4E, 242), Rgba::hex(0x9A5AD8));
                   gradientText(img, font, s, "CREDITS", 160, 40, 26, pal::kYellow, pal::kAmber,
                                pal::kInk, 2, 1);
                   const char* lines[] = {
                       "TELLARUNE", "Design, code, art and sound", "by the Tellarune team",
                       "",          "Every picture and tune is",   "drawn and played by code",
                       "",          "Font: DejaVu Sans Bold",      "Thanks for playing!"};
                   float y = 66;
                   for (const char* line : lines) {
                     // Wrapped in std::string so that the characters are compared, not the
                     // pointers.
                     const bool head = std::string(line) == "TELLARUNE";
                     p.text(line, 160, y, head ? 15.0f : 12.0f, head ? pal::kGold : pal::kCream,
                            pal::kInk, 1.2f, 1);
                     // An empty line advances 8 points instead of 18, a small gap between groups;
                     // the last baseline lands at 190 of 240.
                     y += line[0] ? 18.0f : 8.0f;
                   }
                   return img;
                 }});
  return out;
}

}  // namespace assetgen
