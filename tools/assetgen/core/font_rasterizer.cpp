/*
 * Loads a font through FreeType, turns characters into coloured images with an optional outline,
 * and measures and draws text with them. Rendered glyphs are cached by character, size, outline
 * and colours; measuring and drawing both walk a line adding advances and kerning. All sizes share
 * one face, so code that reads sized data from it must set the pixel size first. The const methods
 * still change the face and the cache, so calls on one object must not overlap between threads.
 */
#include "core/font_rasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H
#include FT_STROKER_H

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assetgen {

struct FontRasterizer::Impl {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FT_Stroker stroker = nullptr;
  // No real size equals -1, so the first setSize call reaches FreeType.
  int currentSize = -1;

  void setSize(int px) {
    if (px == currentSize) return;
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
    currentSize = px;
  }
};

namespace {

// Packs a colour into one number so that it can be part of the cache key.
uint32_t packColour(Rgba c) {
  return (uint32_t{c.r} << 24) | (uint32_t{c.g} << 16) | (uint32_t{c.b} << 8) | c.a;
}

// Renders an FT_Glyph into an 8-bit coverage bitmap; returns its placement.
struct Coverage {
  // Rows are stored without gaps, width bytes each. left and top place the upper left corner
  // relative to the pen, with top counted upwards from the baseline.
  std::vector<uint8_t> alpha;
  int width = 0, height = 0, left = 0, top = 0;
};

// Leaves the caller's glyph alive: FreeType puts a new bitmap glyph in copy, which is freed here
// only if it differs from the input. A failed conversion returns a Coverage of width 0, which
// callers treat as nothing to draw.
Coverage renderGlyph(FT_Glyph glyph) {
  Coverage out;
  FT_Glyph copy = glyph;
  if (FT_Glyph_To_Bitmap(&copy, FT_RENDER_MODE_NORMAL, nullptr, 0) != 0) return out;
  auto* bitmapGlyph = reinterpret_cast<FT_BitmapGlyph>(copy);
  const FT_Bitmap& bm = bitmapGlyph->bitmap;
  out.width = static_cast<int>(bm.width);
  out.height = static_cast<int>(bm.rows);
  out.left = bitmapGlyph->left;
  out.top = bitmapGlyph->top;
  out.alpha.resize(static_cast<size_t>(out.width) * out.height);
  // FreeType's pitch, the byte distance between rows, can differ from the width, so rows are
  // copied into the tight layout.
  for (int j = 0; j < out.height; ++j)
    for (int i = 0; i < out.width; ++i)
      out.alpha[static_cast<size_t>(j) * out.width + i] = bm.buffer[j * bm.pitch + i];
  if (copy != glyph) FT_Done_Glyph(copy);
  return out;
}

}  // namespace

FontRasterizer::FontRasterizer(const std::string& path) : impl_(std::make_unique<Impl>()) {
  if (FT_Init_FreeType(&impl_->library) != 0) throw std::runtime_error("FreeType init failed");
  if (FT_New_Face(impl_->library, path.c_str(), 0, &impl_->face) != 0)
    throw std::runtime_error("cannot open font " + path);
  FT_Stroker_New(impl_->library, &impl_->stroker);
}

FontRasterizer::~FontRasterizer() {
  // The stroker and the face belong to the library, so they must be released before it.
  if (impl_->stroker) FT_Stroker_Done(impl_->stroker);
  if (impl_->face) FT_Done_Face(impl_->face);
  if (impl_->library) FT_Done_FreeType(impl_->library);
}

bool FontRasterizer::hasKerning() const {
  return FT_HAS_KERNING(impl_->face);
}

FontMetrics FontRasterizer::metrics(int pixelSize) const {
  impl_->setSize(pixelSize);
  const FT_Size_Metrics& m = impl_->face->size->metrics;
  FontMetrics out;
  // FreeType gives these in 64ths of a pixel, rounded up here: 1000 becomes 16. Its descender is
  // negative below the baseline, hence the sign change.
  out.ascender = static_cast<int>((m.ascender + 63) / 64);
  out.descender = static_cast<int>((-m.descender + 63) / 64);
  out.lineHeight = static_cast<int>((m.height + 63) / 64);
  return out;
}

int FontRasterizer::kerning(char32_t left, char32_t right, int pixelSize) const {
  if (!hasKerning()) return 0;
  impl_->setSize(pixelSize);
  FT_Vector delta{};
  const FT_UInt a = FT_Get_Char_Index(impl_->face, left);
  const FT_UInt b = FT_Get_Char_Index(impl_->face, right);
  if (FT_Get_Kerning(impl_->face, a, b, FT_KERNING_DEFAULT, &delta) != 0) return 0;
  return static_cast<int>(std::lround(delta.x / 64.0));
}

const Glyph& FontRasterizer::glyph(char32_t code, int pixelSize, int outline, Rgba fill,
                                   Rgba outlineColour) const {
  const Key key{code, pixelSize, outline, packColour(fill), packColour(outlineColour)};
  auto found = cache_.find(key);
  if (found != cache_.end()) return found->second;

  impl_->setSize(pixelSize);
  Glyph g;
  FT_Face face = impl_->face;
  // Embedded bitmaps are refused because the stroker needs an outline to work on. If loading
  // fails, the default Glyph is still cached, so the load is not repeated.
  if (FT_Load_Char(face, code, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0) {
    // Rounds to the nearest pixel and adds the outline: 600 units with outline 2 give 9 + 2 = 11.
    g.advance = static_cast<int>((face->glyph->advance.x + 32) / 64) + outline;
    FT_Glyph ftGlyph = nullptr;
    if (FT_Get_Glyph(face->glyph, &ftGlyph) == 0) {
      const Coverage inner = renderGlyph(ftGlyph);
      Coverage outer;
      if (outline > 0) {
        // Stroking replaces the glyph it is given, so it works on a second copy and ftGlyph stays
        // valid. The radius is in 64ths of a pixel.
        FT_Glyph stroked = nullptr;
        if (FT_Get_Glyph(face->glyph, &stroked) == 0) {
          FT_Stroker_Set(impl_->stroker, outline * 64, FT_STROKER_LINECAP_ROUND,
                         FT_STROKER_LINEJOIN_ROUND, 0);
          FT_Glyph_StrokeBorder(&stroked, impl_->stroker, 0, 1);
          outer = renderGlyph(stroked);
          FT_Done_Glyph(stroked);
        }
      }
      FT_Done_Glyph(ftGlyph);
      // Union of the two bitmaps, placed relative to the pen.
      int left = inner.left, top = inner.top;
      // Heights count upwards here, so bottom is below top: top 20 and height 25 give -5, five
      // pixels under the baseline.
      int right = inner.left + inner.width, bottom = inner.top - inner.height;
      if (outer.width > 0) {
        left = std::min(left, outer.left);
        top = std::max(top, outer.top);
        right = std::max(right, outer.left + outer.width);
        bottom = std::min(bottom, outer.top - outer.height);
      }
      const int w = right - left, h = top - bottom;
      if (w > 0 && h > 0 && (inner.width > 0 || outer.width > 0)) {
        g.image = Image(w, h);
        g.left = left;
        g.top = top;
        auto put = [&](const Coverage& c, Rgba colour) {
          for (int j = 0; j < c.height; ++j)
            for (int i = 0; i < c.width; ++i) {
              const uint8_t a = c.alpha[static_cast<size_t>(j) * c.width + i];
              if (a == 0) continue;
              // Shifts to the union's corner and turns y downwards. With the union at left -2, top
              // 22, a letter at left 0, top 20 starts at pixel (2, 2).
              g.image.blend(c.left - left + i, top - c.top + j, colour, a / 255.0f);
            }
        };
        // The outline goes first, since the fill must cover its middle.
        if (outer.width > 0) put(outer, outlineColour);
        put(inner, fill);
      }
    }
  }
  return cache_.emplace(key, std::move(g)).first->second;
}

int FontRasterizer::textWidth(const std::string& line, int pixelSize) const {
  int width = 0;
  for (size_t i = 0; i < line.size(); ++i) {
    // Going through unsigned char keeps bytes above 127 from turning into huge codes by sign
    // extension.
    const char32_t c = static_cast<unsigned char>(line[i]);
    width += glyph(c, pixelSize, 0, Rgba(255, 255, 255), Rgba()).advance;
    if (i + 1 < line.size())
      width += kerning(c, static_cast<unsigned char>(line[i + 1]), pixelSize);
  }
  return width;
}

// y is the baseline of the first line, not its top. x is the left edge of each line by default,
// its centre for align 1 and its right edge for align 2.
void FontRasterizer::drawText(Image& target, float x, float y, const std::string& text,
                              int pixelSize, Rgba fill, Rgba outlineColour, int outline,
                              int align) const {
  const FontMetrics m = metrics(pixelSize);
  float baseline = y;
  size_t start = 0;
  // The test includes text.size() so that the last line is handled even when empty; start then
  // becomes size + 1 and the loop ends.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    // textWidth measures without an outline, while each outlined glyph advances by outline more,
    // so that is added once per character.
    const int width = textWidth(line, pixelSize) + outline * static_cast<int>(line.size());
    float pen = x;
    if (align == 1) pen = x - width * 0.5f;
    if (align == 2) pen = x - width;
    int penX = static_cast<int>(std::lround(pen));
    const int baseY = static_cast<int>(std::lround(baseline));
    for (size_t i = 0; i < line.size(); ++i) {
      const char32_t c = static_cast<unsigned char>(line[i]);
      const Glyph& g = glyph(c, pixelSize, outline, fill, outlineColour);
      if (!g.image.empty()) target.draw(g.image, penX + g.left, baseY - g.top);
      penX += g.advance;
      if (i + 1 < line.size())
        penX += kerning(c, static_cast<unsigned char>(line[i + 1]), pixelSize);
    }
    baseline += m.lineHeight;
    start = end + 1;
  }
}

}  // namespace assetgen
