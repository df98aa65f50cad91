#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/rect.h"
#include "engine/core/ref.h"

namespace engine {

class Texture2D;

// A font in the BMFont text format with one page image.
class BitmapFont : public Ref {
 public:
  struct Glyph {
    Rect rect;  // in the page, pixels (y down, as in the file)
    int xOffset = 0;
    int yOffset = 0;
    int xAdvance = 0;
  };

  // Loads (once per full path, then cached) a .fnt file and its page image.
  // Null with an error message naming the file and the fault when either
  // cannot be read.
  static Ptr<BitmapFont> load(const std::string& fntFile, std::string* error = nullptr);
  // Beyond this a .fnt is refused unread (real ones are tens of kilobytes).
  static constexpr size_t kMaxFontBytes = 16 * 1024 * 1024;

  // Parses .fnt text; the page file name is returned but not loaded.
  static Ptr<BitmapFont> parse(std::string_view text, const std::string& sourceName,
                               std::string* error);
  static void purgeCache();

  int getLineHeight() const { return lineHeight_; }
  int getBase() const { return base_; }
  const Glyph* getGlyph(uint32_t codepoint) const;        // may be null
  int getKerning(uint32_t first, uint32_t second) const;  // 0 when none
  const std::string& getPageFile() const { return pageFile_; }
  // The page size the font declares (scaleW, scaleH), pixels.
  int getPageWidth() const { return scaleW_; }
  int getPageHeight() const { return scaleH_; }
  Texture2D* getTexture() const { return texture_.get(); }  // null until loaded

 private:
  BitmapFont() = default;
  // Loads the page image from the folder of the .fnt at fntPath.
  bool loadPage(const std::string& fntPath, std::string* error);

  int lineHeight_ = 0;
  int base_ = 0;
  int scaleW_ = 0;
  int scaleH_ = 0;
  std::string pageFile_;
  std::unordered_map<uint32_t, Glyph> glyphs_;
  std::unordered_map<uint64_t, int> kerning_;
  Ptr<Texture2D> texture_;
};

}  // namespace engine
