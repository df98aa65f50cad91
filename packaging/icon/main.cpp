// tellarune-icon: paints the desktop icon from the game's own generated art.
//   tellarune-icon --sheet FOLDER/sprite_sheet.plist --frame NAME --size N --out FILE.png
// Each icon size takes its frame from the asset folder drawn at that scale,
// so the art is used pixel for pixel.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "icon/icon_painter.h"
#include "icon/sheet_frame.h"

namespace {

int fail(const std::string& message) {
  std::fprintf(stderr, "tellarune-icon: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string sheet, frame, out;
  int size = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i];
    const char* value = argv[i + 1];
    if (name == "--sheet") {
      sheet = value;
    } else if (name == "--frame") {
      frame = value;
    } else if (name == "--size") {
      size = std::atoi(value);
    } else if (name == "--out") {
      out = value;
    } else {
      return fail("unknown option " + name);
    }
  }
  if (argc % 2 == 0 || sheet.empty() || frame.empty() || out.empty() || size <= 0) {
    return fail("usage: --sheet PLIST --frame NAME --size N --out FILE.png");
  }
  std::string error;
  packaging::Image art, icon;
  if (!packaging::SheetFrame::load(sheet, frame, art, error) ||
      !packaging::IconPainter::paint(art, size, icon, error) ||
      !packaging::IconPainter::writePng(icon, out, error)) {
    return fail(error);
  }
  return 0;
}
