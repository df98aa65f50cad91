// Bitmap fonts in the BMFont text format: every printable ASCII character
// rasterised into one page picture, white over a dark outline so labels can
// be tinted.
#pragma once

#include <string>

#include "core/font_rasterizer.h"
#include "core/image.h"

namespace assetgen {

struct BitmapFont {
  std::string fnt;  // the .fnt description
  Image page;       // its page picture
};

// pixelSize and outline in pixels of the folder; pageFile is the page's file name.
BitmapFont makeBitmapFont(const FontRasterizer& font, const std::string& face, int pixelSize,
                          int outline, const std::string& pageFile);

}  // namespace assetgen
