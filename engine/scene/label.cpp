/*
 * Turns a string and a bitmap font into placed quads. Layout runs when the label is made and when
 * its text or alignment changes: it decodes the text, walks a pen over each line, then shifts
 * whole lines once the widest is known. The results stay in glyphs_, in points in the label's own
 * space, so draw() only transforms them and adds them to the list. lineStarts_ and lineWidths_
 * grow together, one entry per line, and placeLines() relies on that.
 */
#include "engine/scene/label.h"

#include <algorithm>

#include "engine/assets/bitmap_font.h"
#include "engine/assets/texture2d.h"
#include "engine/core/assert.h"
#include "engine/runtime/director.h"
#include "engine/scene/quad_builder.h"

namespace engine {
namespace {

// Decodes the UTF-8 code point at text[i] and advances i. A malformed byte
// reads as itself, so broken text still shows something.
uint32_t nextCodepoint(const std::string& text, size_t& i) {
  // i moves past the lead byte at once, so when a malformed sequence returns the lead below, the
  // next call resumes at the byte right after it and the loop in layout() still advances.
  const uint8_t lead = static_cast<uint8_t>(text[i++]);
  int extra = 0;
  uint32_t cp = lead;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    cp = lead & 0x07;
  }
  // A sequence cut off by the end of the text yields its lead byte; without this test the loop
  // would read past the end.
  if (i + extra > text.size()) return lead;
  for (int k = 0; k < extra; ++k) {
    const uint8_t next = static_cast<uint8_t>(text[i + k]);
    if ((next & 0xC0) != 0x80) return lead;
    // Each continuation byte adds six low bits: C3 A9 starts as 0x03, then (0x03 << 6) | 0x29
    // gives 0xE9.
    cp = (cp << 6) | (next & 0x3F);
  }
  i += extra;
  return cp;
}

float alignmentFactor(TextHAlignment alignment) {
  switch (alignment) {
    case TextHAlignment::CENTER:
      return 0.5f;
    case TextHAlignment::RIGHT:
      return 1.0f;
    default:
      return 0.0f;
  }
}

}  // namespace

Ptr<Label> Label::createWithBMFont(const std::string& fntFile, const std::string& text,
                                   TextHAlignment alignment) {
  std::string error;
  Ptr<BitmapFont> font = BitmapFont::load(fntFile, &error);
  if (!font) {
    ENGINE_FATAL(error.empty() ? "bitmap font cannot be loaded: " + fntFile : error);
    return nullptr;
  }
  Ptr<Label> label(new Label());
  label->font_ = font;
  label->alignment_ = alignment;
  label->text_ = text;
  // Called directly, since setString() returns early on equal text: an empty label would otherwise
  // never get its one line of height.
  label->layout();
  return label;
}

Label::Label() {
  anchorPoint_ = Vec2(0.5f, 0.5f);
}

void Label::setString(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  layout();
}

void Label::setAlignment(TextHAlignment alignment) {
  if (alignment == alignment_) return;
  alignment_ = alignment;
  layout();
}

void Label::layout() {
  glyphs_.clear();
  lineStarts_.clear();
  lineWidths_.clear();
  if (!font_) return;
  // Font metrics are in pixels and the layout is in points, hence the divisions by scale; the
  // floor keeps the divisor above zero.
  const float scale = std::max(Director::getInstance()->getContentScaleFactor(), 1e-6f);
  const float lineHeight = static_cast<float>(font_->getLineHeight()) / scale;

  // Lay each line from x = 0 with its top at y = 0, then move lines into
  // place once the widest is known.
  float penX = 0;
  float top = 0;
  uint32_t previous = 0;
  lineStarts_.push_back(0);
  for (size_t i = 0; i < text_.size();) {
    const uint32_t cp = nextCodepoint(text_, i);
    if (cp == '\n') {
      lineWidths_.push_back(penX);
      lineStarts_.push_back(glyphs_.size());
      penX = 0;
      top -= lineHeight;
      previous = 0;
      continue;
    }
    const BitmapFont::Glyph* glyph = font_->getGlyph(cp);
    // previous is left alone here, so kerning applies between the glyphs on either side of a
    // skipped character.
    if (!glyph) continue;  // not in the font: skipped, like the file's tools do
    if (previous) penX += static_cast<float>(font_->getKerning(previous, cp)) / scale;
    const Size size = glyph->rect.size / scale;
    const float x = penX + static_cast<float>(glyph->xOffset) / scale;
    // yOffset runs down from the line's top, while the rectangle's origin is its lower edge. With
    // top 0, yOffset 4, a glyph 20 pixels high and scale 2, y is 0 - 2 - 10 = -12.
    const float y = top - static_cast<float>(glyph->yOffset) / scale - size.height;
    glyphs_.push_back({glyph->rect, Rect(x, y, size.width, size.height)});
    penX += static_cast<float>(glyph->xAdvance) / scale;
    previous = cp;
  }
  // Closes the last line, which has no '\n' after it. Even empty text thus has one width, so the
  // maximum taken in placeLines() exists.
  lineWidths_.push_back(penX);
  placeLines(lineHeight);
}

void Label::placeLines(float lineHeight) {
  const float width = *std::max_element(lineWidths_.begin(), lineWidths_.end());
  const float height = lineHeight * static_cast<float>(lineWidths_.size());
  const float factor = alignmentFactor(alignment_);
  for (size_t line = 0; line < lineWidths_.size(); ++line) {
    const size_t end = line + 1 < lineStarts_.size() ? lineStarts_[line + 1] : glyphs_.size();
    // Lines were laid downwards from 0, so raising them all by the full height puts the last
    // line's bottom at 0. For widths 100 and 60, the second line moves right by 20 when centred
    // and by 40 when right-aligned.
    const Vec2 shift((width - lineWidths_[line]) * factor, height);
    for (size_t g = lineStarts_[line]; g < end; ++g) glyphs_[g].quad.origin += shift;
  }
  setContentSize(Size(width, height));
}

void Label::draw(DrawList& list, const AffineTransform& nodeToWorld) {
  Texture2D* texture = font_ ? font_->getTexture() : nullptr;
  if (!texture) return;
  const float texW = static_cast<float>(texture->getPixelsWide());
  const float texH = static_cast<float>(texture->getPixelsHigh());
  if (texW <= 0 || texH <= 0) return;
  DrawQuad quad;
  quad.texture = texture;
  // Every glyph shares the texture and colour, so these are set once and the loop rewrites only
  // positions and texture coordinates.
  QuadBuilder::setColor(quad, Color4B(color_, opacity_));
  for (const Glyph& glyph : glyphs_) {
    if (glyph.quad.size.width <= 0 || glyph.quad.size.height <= 0) continue;  // a space
    const Rect& uv = glyph.uvRectPixels;
    QuadBuilder::setPositions(quad, glyph.quad, nodeToWorld);
    QuadBuilder::setUprightUvs(quad, uv.getMinX() / texW, uv.getMaxX() / texW, uv.getMinY() / texH,
                               uv.getMaxY() / texH);
    list.add(quad);
  }
}

}  // namespace engine
