// Rasterises glyphs of one TrueType font with FreeType: white (or any colour)
// fill over an optional outline, with straight alpha.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "core/image.h"

namespace assetgen {

struct Glyph {
  Image image;      // the glyph's ink, outline included (may be empty for a space)
  int left = 0;     // pixels from the pen position to the image's left edge
  int top = 0;      // pixels from the baseline up to the image's top edge
  int advance = 0;  // pixels the pen moves after this glyph
};

struct FontMetrics {
  int ascender = 0;    // pixels above the baseline
  int descender = 0;   // pixels below the baseline (positive)
  int lineHeight = 0;  // pixels from one baseline to the next
};

class FontRasterizer {
 public:
  // Throws std::runtime_error when the font cannot be opened.
  explicit FontRasterizer(const std::string& path);
  ~FontRasterizer();
  FontRasterizer(const FontRasterizer&) = delete;
  FontRasterizer& operator=(const FontRasterizer&) = delete;

  // The outline widens the ink by `outline` pixels on every side; the advance
  // grows by the same amount so outlined letters do not overlap.
  const Glyph& glyph(char32_t code, int pixelSize, int outline, Rgba fill,
                     Rgba outlineColour) const;
  FontMetrics metrics(int pixelSize) const;
  // Kerning between two characters in pixels (0 when the font has none).
  int kerning(char32_t left, char32_t right, int pixelSize) const;
  bool hasKerning() const;

  // Draws text whose first line's baseline is at y (pixels); align 0 puts
  // each line's start at x, 1 centres it on x, 2 ends it at x.
  void drawText(Image& target, float x, float y, const std::string& text, int pixelSize, Rgba fill,
                Rgba outlineColour, int outline, int align) const;
  int textWidth(const std::string& line, int pixelSize) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  using Key = std::tuple<char32_t, int, int, uint32_t, uint32_t>;
  mutable std::map<Key, Glyph> cache_;
};

}  // namespace assetgen
