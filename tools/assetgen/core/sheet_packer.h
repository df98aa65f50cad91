// Packs named frames into one sprite-sheet picture and describes them in the
// plist format the engine's sprite-frame cache reads. Frames are packed once
// at the base (iphone) scale and the sheet is enlarged by whole factors, so a
// frame's rectangle at scale s is exactly s times its base rectangle.
#pragma once

#include <map>
#include <string>

#include "core/image.h"

namespace assetgen {

struct PackedFrame {
  int x = 0, y = 0, w = 0, h = 0;  // base-scale pixels in the sheet
};

class SheetPacker {
 public:
  // Every frame is surrounded by `border` base pixels: one of them repeats
  // the frame's edge (against bleeding when filtered), the rest stay clear.
  explicit SheetPacker(int sheetWidth = 1024, int border = 2);

  void add(const std::string& name, const Image& frame);
  // Throws std::runtime_error if the frames do not fit.
  void pack();

  const std::map<std::string, PackedFrame>& frames() const { return placed_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // The sheet at a whole scale factor.
  Image sheet(int scale) const;
  // The plist describing the sheet at that scale.
  std::string plist(int scale, const std::string& textureFileName) const;

 private:
  int width_;
  int height_ = 0;
  int border_;
  std::map<std::string, Image> images_;
  std::map<std::string, PackedFrame> placed_;
  Image base_;
};

}  // namespace assetgen
