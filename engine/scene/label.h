#pragma once

#include <string>
#include <vector>

#include "engine/scene/node.h"

namespace engine {

class BitmapFont;

enum class TextHAlignment { LEFT, CENTER, RIGHT };

// Text drawn with a bitmap font (BMFont text format). Multi-line with '\n';
// each line aligned left, centre or right within the widest line. The
// content size is the widest line's advance by the number of lines times the
// line height. Opacity and colour tint every glyph. Anchor defaults to the
// centre.
class Label : public Node {
 public:
  // Fatal if the font file is missing or unreadable.
  static Ptr<Label> createWithBMFont(const std::string& fntFile, const std::string& text,
                                     TextHAlignment alignment = TextHAlignment::LEFT);

  // Re-lays the glyphs only when the text changes.
  void setString(const std::string& text);
  const std::string& getString() const { return text_; }
  void setAlignment(TextHAlignment alignment);
  TextHAlignment getAlignment() const { return alignment_; }
  BitmapFont* getFont() const { return font_.get(); }

  void draw(DrawList& list, const AffineTransform& nodeToWorld) override;

 protected:
  Label();
  void layout();
  // Aligns the laid-out lines and sets the content size.
  void placeLines(float lineHeight);

  struct Glyph {
    Rect uvRectPixels;  // in the font page, pixels
    Rect quad;          // in the label's space, points
  };

  Ptr<BitmapFont> font_;
  std::string text_;
  TextHAlignment alignment_ = TextHAlignment::LEFT;
  std::vector<Glyph> glyphs_;       // reused between texts
  std::vector<size_t> lineStarts_;  // index of each line's first glyph
  std::vector<float> lineWidths_;   // each line's advance, points
};

}  // namespace engine
