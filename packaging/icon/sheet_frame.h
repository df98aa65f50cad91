#pragma once

#include <string>

#include "icon/image.h"

namespace packaging {

// One frame of a generated sprite sheet, cut out of the sheet's picture and
// put back the way it was drawn: a frame stored turned a quarter clockwise
// is turned back, and a trimmed frame stands where it stood in its full
// source size.
class SheetFrame {
 public:
  // Reads `frameName` from the sheet description `plistPath` (its picture is
  // the metadata's texture file, beside it). False with a message naming the
  // file or the frame when it cannot.
  static bool load(const std::string& plistPath, const std::string& frameName, Image& out,
                   std::string& error);
};

}  // namespace packaging
