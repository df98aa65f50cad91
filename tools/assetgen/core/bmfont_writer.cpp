/*
 * Rasterises characters 32 to 126, packs their images into one page and describes that page as
 * BMFont text. The packer gives each glyph a place, then one pass copies its pixels and writes the
 * matching char line, so picture and text agree. The header lines are put together last, once the
 * page size and the kerning count are known.
 */
#include "core/bmfont_writer.h"

#include <stb/stb_rect_pack.h>

#include <stdexcept>
#include <vector>

namespace assetgen {

BitmapFont makeBitmapFont(const FontRasterizer& font, const std::string& face, int pixelSize,
                          int outline, const std::string& pageFile) {
  const Rgba white(255, 255, 255, 255), ink(20, 12, 30, 255);
  const FontMetrics m = font.metrics(pixelSize);
  // Distance from the top of a line to its baseline; the outline adds its thickness above the
  // letters as well as below.
  const int base = m.ascender + outline;
  const int lineHeight = m.ascender + m.descender + 2 * outline;

  constexpr int kFirst = 32, kLast = 126, kPad = 2;
  std::vector<const Glyph*> glyphs;
  std::vector<stbrp_rect> rects;
  for (int c = kFirst; c <= kLast; ++c) {
    // These references are held while later calls add more glyphs, so the rasterizer's cache must
    // not move its entries.
    const Glyph& g = font.glyph(static_cast<char32_t>(c), pixelSize, outline, white, ink);
    glyphs.push_back(&g);
    stbrp_rect r{};
    r.id = c;
    r.w = g.image.width() + kPad;
    r.h = g.image.height() + kPad;
    rects.push_back(r);
  }
  // The smallest power-of-two square-ish page that holds every glyph.
  int width = 64, height = 64;
  // Width doubles first, then height: 64x64, 128x64, 128x128 and so on. Each try packs from
  // scratch, and 4096x4096 is the largest page tried.
  for (;;) {
    std::vector<stbrp_node> nodes(static_cast<size_t>(width));
    stbrp_context ctx;
    // The packing area is kPad smaller and positions are later shifted by kPad, which leaves an
    // empty border on all four sides of the page as well as gaps between glyphs.
    stbrp_init_target(&ctx, width - kPad, height - kPad, nodes.data(),
                      static_cast<int>(nodes.size()));
    for (auto& r : rects) r.was_packed = 0;
    if (stbrp_pack_rects(&ctx, rects.data(), static_cast<int>(rects.size()))) break;
    if (width <= height)
      width *= 2;
    else
      height *= 2;
    if (width > 4096) throw std::runtime_error("font page too large");
  }

  BitmapFont out;
  out.page = Image(width, height);
  std::string chars;
  for (size_t i = 0; i < rects.size(); ++i) {
    // stb_rect_pack restores the input order after packing, so index i still pairs a rectangle
    // with its glyph.
    const stbrp_rect& r = rects[i];
    const Glyph& g = *glyphs[i];
    const int x = r.x + kPad, y = r.y + kPad;
    if (!g.image.empty()) out.page.copy(g.image, x, y);
    // A glyph without pixels, such as a space, gets zero position and yoffset but keeps its
    // advance. Otherwise yoffset runs from the line top down to the image: base 32 and top 22 give
    // 10.
    chars += "char id=" + std::to_string(r.id) + " x=" + std::to_string(g.image.empty() ? 0 : x) +
             " y=" + std::to_string(g.image.empty() ? 0 : y) +
             " width=" + std::to_string(g.image.width()) +
             " height=" + std::to_string(g.image.height()) + " xoffset=" + std::to_string(g.left) +
             " yoffset=" + std::to_string(g.image.empty() ? 0 : base - g.top) +
             " xadvance=" + std::to_string(g.advance) + " page=0 chnl=15\n";
  }
  std::string kernings;
  int kerningCount = 0;
  for (int a = kFirst; a <= kLast; ++a)
    for (int b = kFirst; b <= kLast; ++b) {
      const int k = font.kerning(static_cast<char32_t>(a), static_cast<char32_t>(b), pixelSize);
      if (k == 0) continue;
      kernings += "kerning first=" + std::to_string(a) + " second=" + std::to_string(b) +
                  " amount=" + std::to_string(k) + "\n";
      ++kerningCount;
    }

  out.fnt = "info face=\"" + face + "\" size=" + std::to_string(pixelSize) +
            " bold=1 italic=0 charset=\"\" unicode=0 stretchH=100 smooth=1 aa=1 padding=0,0,0,0"
            " spacing=" +
            std::to_string(kPad) + "," + std::to_string(kPad) +
            " outline=" + std::to_string(outline) + "\n";
  out.fnt += "common lineHeight=" + std::to_string(lineHeight) + " base=" + std::to_string(base) +
             " scaleW=" + std::to_string(width) + " scaleH=" + std::to_string(height) +
             " pages=1 packed=0\n";
  out.fnt += "page id=0 file=\"" + pageFile + "\"\n";
  out.fnt += "chars count=" + std::to_string(rects.size()) + "\n" + chars;
  if (kerningCount > 0)
    out.fnt += "kernings count=" + std::to_string(kerningCount) + "\n" + kernings;
  return out;
}

}  // namespace assetgen
