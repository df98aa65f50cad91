// Writes the three asset folders, or a contact sheet for review.
#pragma once

#include <string>

namespace assetgen {

struct Folder {
  const char* name;
  int scale;        // pixels per base pixel: iphone 1, ipad 2, ipadhd 4
  int fontSize;     // "font.fnt" pixel size
  int bigFontSize;  // "big_font.fnt" pixel size
};

inline constexpr Folder kFolders[3] = {
    {"iphone", 1, 24, 48}, {"ipad", 2, 48, 96}, {"ipadhd", 4, 96, 192}};

class Generator {
 public:
  explicit Generator(std::string fontPath) : fontPath_(std::move(fontPath)) {}

  // Replaces DIR/iphone, DIR/ipad and DIR/ipadhd with freshly generated assets.
  void writeFolders(const std::string& dir) const;
  // Every frame and picture at one scale with its name; `only` keeps names
  // that start with it (empty keeps all).
  void writePreview(const std::string& file, int scale, const std::string& only) const;

 private:
  std::string fontPath_;
};

}  // namespace assetgen
