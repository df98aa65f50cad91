// assetgen: draws, synthesises and writes every asset of the game.
//   assetgen --out DIR [--font FILE]       the folders DIR/iphone, DIR/ipad, DIR/ipadhd
//   assetgen --preview FILE [--scale N] [--only PREFIX] [--font FILE]
//                                          a contact sheet of every frame and picture
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "generator.h"

#ifndef ASSETGEN_DEFAULT_FONT
#define ASSETGEN_DEFAULT_FONT "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

namespace {

int usage() {
  std::fprintf(stderr,
               "usage: assetgen --out DIR [--font FILE]\n"
               "       assetgen --preview FILE [--scale N] [--only PREFIX] [--font FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string out, preview, only, font = ASSETGEN_DEFAULT_FONT;
  int scale = 2;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return usage();
    const std::string value = argv[++i];
    if (arg == "--out")
      out = value;
    else if (arg == "--preview")
      preview = value;
    else if (arg == "--font")
      font = value;
    else if (arg == "--only")
      only = value;
    else if (arg == "--scale")
      scale = std::atoi(value.c_str());
    else
      return usage();
  }
  if (out.empty() == preview.empty() || scale < 1 || scale > 4) return usage();
  try {
    const assetgen::Generator generator(font);
    if (!out.empty())
      generator.writeFolders(out);
    else
      generator.writePreview(preview, scale, only);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "assetgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
