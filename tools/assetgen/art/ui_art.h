// Separate pictures of the menus and panels, drawn at each scale from
// shapes in points, with text from the game's font. A picture drawn at scale
// s is exactly s times its base (iphone) size.
#pragma once

#include <string>
#include <vector>

#include "core/font_rasterizer.h"
#include "core/image.h"
#include "core/painter.h"

namespace assetgen {

struct ScaledPicture {
  std::string name;
  int width = 0, height = 0;  // base-scale size (points at iphone)
  // Draws the picture at a whole scale factor; the result is width*s x height*s.
  std::function<Image(int scale, const FontRasterizer& font)> draw;
};

// Buttons ("button_play.png" and "button_play_off.png", ...) and "button_blank.png".
std::vector<ScaledPicture> buttonPictures();
// "score_bg.png", "credits.png".
std::vector<ScaledPicture> panelPictures();

// Shared drawing helpers.
// Blits base-scale pixel art so that one art pixel is `k` points.
void stamp(Image& dst, const Image& art, float x, float y, int k, int scale);
// A rounded panel with a bezel, in points.
void panel(Painter& p, float x, float y, float w, float h, Rgba face, Rgba rim);
// Text filled with a vertical gradient between two colours, outlined in ink.
void gradientText(Image& dst, const FontRasterizer& font, int scale, const std::string& text,
                  float x, float baseline, float size, Rgba top, Rgba bottom, Rgba ink,
                  float outline, int align);

}  // namespace assetgen
