// small_images: the few small pictures that are not the game's, drawn at
// build time like the game's own, so that nothing binary is committed.
//
//   small_images fixtures DIR   the engine tests' images, into DIR/assets and
//                               DIR/runtime (a copy of tests/engine/fixtures)
//   small_images sample DIR     the engine sample's crate, particle dot and
//                               5x7 pixel font (its .png and .fnt)
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/png_writer.h"

namespace {

using assetgen::Image;
using assetgen::Rgba;

// A gradient that tells every pixel from its neighbours: red from x, green
// from y. The tests read the sizes (and a decoder, any pixel).
Image gradient(int width, int height) {
  Image image(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The remainders keep both channels within a byte. Red repeats after 16 columns and green
      // after 8 rows, so in the 32x16 image pixel (16, 8) equals (0, 0), while pixels side by side
      // still differ by 16 or more in one channel.
      image.set(x, y,
                Rgba(static_cast<uint8_t>(x * 16 % 256), static_cast<uint8_t>(y * 32 % 256), 128));
    }
  }
  return image;
}

void writeFixtures(const std::filesystem::path& dir) {
  // Folders that exist already are left as they are, and files of the same names are overwritten,
  // so the command can be repeated.
  std::filesystem::create_directories(dir / "assets");
  std::filesystem::create_directories(dir / "runtime");
  assetgen::writePng(gradient(32, 16), (dir / "assets" / "font.png").string());
  assetgen::writePng(gradient(16, 8), (dir / "assets" / "sheet.png").string());
  // The file name states the size, so the two have to change together.
  assetgen::writePng(Image(24, 6, Rgba(40, 120, 255)), (dir / "runtime" / "bar_24x6.png").string());
  assetgen::writePng(Image(8, 8, Rgba(255, 200, 40)), (dir / "runtime" / "dot.png").string());
}

// 32x32: a wooden crate with an arrow pointing right and a red corner at the
// top left, so that rotation and mirroring show at a glance.
Image crate() {
  constexpr int kSide = 32;
  const Rgba wood(196, 140, 70), dark(110, 70, 30), arrow(255, 255, 255), red(220, 40, 40);
  Image image(kSide, kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // Each test below may paint over the one before, so their order is the drawing order: wood,
      // dark lines, red corner, arrow.
      Rgba c = wood;
      const bool rim = x < 2 || y < 2 || x >= kSide - 2 || y >= kSide - 2;
      // Plank lines fall on rows 2, 9, 16 and 23; row 30 belongs to the rim anyway. The arrow
      // later covers part of row 16.
      if (rim || (y - 2) % 7 == 0) c = dark;
      // Seven by seven pixels, filling the corner from the rim to just before the plank line on
      // row 9.
      if (x >= 2 && x < 9 && y >= 2 && y < 9) c = red;
      if (y >= 13 && y <= 18 && x >= 6 && x <= 18) c = arrow;                      // the shaft
      if (x >= 19 && x <= 26 && std::fabs(y - 15.5) <= (26 - x) + 0.5) c = arrow;  // the head
      image.set(x, y, c);
    }
  }
  return image;
}

// 16x16: a soft white dot for particles.
Image dot() {
  constexpr int kSide = 16;
  Image image(kSide, kSide);
  for (int y = 0; y < kSide; ++y) {
    for (int x = 0; x < kSide; ++x) {
      // The centre lies between pixels 7 and 8, so the four middle pixels share the highest alpha,
      // about 222 of 255.
      const double d = std::hypot(x - 7.5, y - 7.5) / 8.0;
      // Corners lie at a distance of about 1.33, and a negative base with a power of 1.5 would
      // give NaN, so the value is cut off at zero first.
      const double a = std::pow(std::max(0.0, 1.0 - d), 1.5);
      image.set(x, y, Rgba(255, 255, 255, static_cast<uint8_t>(std::lround(a * 255))));
    }
  }
  return image;
}

// 5x7 glyphs: seven rows of five bits per character.
const std::map<char, const char*>& glyphs() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid. Rows run from top to bottom with the leftmost pixel first. A new glyph needs only an
  // entry here, as long as the page has a free cell.
  static const std::map<char, const char*> table = {
      {'A', "01110 10001 10001 11111 10001 10001 10001"},
      {'B', "11110 10001 10001 11110 10001 10001 11110"},
      {'C', "01110 10001 10000 10000 10000 10001 01110"},
      {'D', "11110 10001 10001 10001 10001 10001 11110"},
      {'E', "11111 10000 10000 11110 10000 10000 11111"},
      {'F', "11111 10000 10000 11110 10000 10000 10000"},
      {'G', "01110 10001 10000 10111 10001 10001 01111"},
      {'H', "10001 10001 10001 11111 10001 10001 10001"},
      {'I', "01110 00100 00100 00100 00100 00100 01110"},
      {'J', "00111 00010 00010 00010 00010 10010 01100"},
      {'K', "10001 10010 10100 11000 10100 10010 10001"},
      {'L', "10000 10000 10000 10000 10000 10000 11111"},
      {'M', "10001 11011 10101 10101 10001 10001 10001"},
      {'N', "10001 10001 11001 10101 10011 10001 10001"},
      {'O', "01110 10001 10001 10001 10001 10001 01110"},
      {'P', "11110 10001 10001 11110 10000 10000 10000"},
      {'Q', "01110 10001 10001 10001 10101 10010 01101"},
      {'R', "11110 10001 10001 11110 10100 10010 10001"},
      {'S', "01111 10000 10000 01110 00001 00001 11110"},
      {'T', "11111 00100 00100 00100 00100 00100 00100"},
      {'U', "10001 10001 10001 10001 10001 10001 01110"},
      {'V', "10001 10001 10001 10001 10001 01010 00100"},
      {'W', "10001 10001 10001 10101 10101 10101 01010"},
      {'X', "10001 10001 01010 00100 01010 10001 10001"},
      {'Y', "10001 10001 10001 01010 00100 00100 00100"},
      {'Z', "11111 00001 00010 00100 01000 10000 11111"},
      {'0', "01110 10001 10011 10101 11001 10001 01110"},
      {'1', "00100 01100 00100 00100 00100 00100 01110"},
      {'2', "01110 10001 00001 00010 00100 01000 11111"},
      {'3', "11111 00010 00100 00010 00001 10001 01110"},
      {'4', "00010 00110 01010 10010 11111 00010 00010"},
      {'5', "11111 10000 11110 00001 00001 10001 01110"},
      {'6', "00110 01000 10000 11110 10001 10001 01110"},
      {'7', "11111 00001 00010 00100 01000 01000 01000"},
      {'8', "01110 10001 10001 01110 10001 10001 01110"},
      {'9', "01110 10001 10001 01111 00001 00010 01100"},
      {'.', "00000 00000 00000 00000 00000 01100 01100"},
      {',', "00000 00000 00000 00000 01100 00100 01000"},
      {':', "00000 01100 01100 00000 01100 01100 00000"},
      {'-', "00000 00000 00000 11111 00000 00000 00000"},
      {'+', "00000 00100 00100 11111 00100 00100 00000"},
      {'!', "00100 00100 00100 00100 00100 00000 00100"},
      {'?', "01110 10001 00001 00010 00100 00000 00100"},
      {'/', "00000 00001 00010 00100 01000 10000 00000"},
      {'(', "00010 00100 01000 01000 01000 00100 00010"},
      {')', "01000 00100 00010 00010 00010 00100 01000"},
      {'=', "00000 00000 11111 00000 11111 00000 00000"},
      {'%', "11000 11001 00010 00100 01000 10011 00011"},
      {'\'', "01100 00100 01000 00000 00000 00000 00000"},
  };
  return table;
}

// The pixel font on a 256x64 page, each font pixel 2x2, glyphs in cells of
// 16 a row with a 1-pixel border; and its BMFont description.
void writeSampleFont(const std::filesystem::path& dir) {
  constexpr int kScale = 2;
  constexpr int kGlyphW = 5 * kScale, kGlyphH = 7 * kScale;
  constexpr int kPad = 1, kColumns = 16;
  // A cell is 12 x 16, so 16 columns take 192 of the 256 pixels, and the height of 64 holds four
  // rows, or 64 glyphs. The 49 in the table reach into the fourth row.
  constexpr int kCellW = kGlyphW + 2 * kPad, kCellH = kGlyphH + 2 * kPad;
  constexpr int kPageW = 256, kPageH = 64;
  // The background is transparent white rather than transparent black, so smoothed glyph edges do
  // not pick up a dark fringe.
  Image page(kPageW, kPageH, Rgba(255, 255, 255, 0));
  // The character lines are collected first because the file states their number ahead of them.
  std::ostringstream chars;
  int index = 0;
  for (const auto& [ch, bits] : glyphs()) {  // in character order
    // For example 'A', at index 23, goes to column 7 of row 1, which puts its top left pixel at x
    // = 85, y = 17.
    const int cx = (index % kColumns) * kCellW + kPad;
    const int cy = (index / kColumns) * kCellH + kPad;
    ++index;
    // Reading word by word splits the pattern at its spaces, one row of bits at a time.
    std::istringstream rows(bits);
    std::string row;
    for (int gy = 0; rows >> row; ++gy) {
      for (int gx = 0; gx < static_cast<int>(row.size()); ++gx) {
        if (row[static_cast<size_t>(gx)] != '1') continue;
        // Counts through the 2x2 block of one font pixel: the remainder gives the column, the
        // quotient the row.
        for (int s = 0; s < kScale * kScale; ++s) {
          page.set(cx + gx * kScale + s % kScale, cy + gy * kScale + s / kScale,
                   Rgba(255, 255, 255, 255));
        }
      }
    }
    // Without the cast to int the stream would print the character itself instead of its code. The
    // advance of 12 is the glyph's 10 plus one font pixel of space.
    chars << "char id=" << static_cast<int>(static_cast<unsigned char>(ch)) << " x=" << cx
          << " y=" << cy << " width=" << kGlyphW << " height=" << kGlyphH
          << " xoffset=0 yoffset=2 xadvance=" << kGlyphW + kScale << " page=0 chnl=15\n";
  }
  // The space has no pixels and no entry in the table, so it gets a line of its own with an empty
  // box and the usual advance. It is the extra one in the count below.
  chars << "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=" << kGlyphW + kScale
        << " page=0 chnl=15\n";
  // The page line of the description refers to this name, so a rename has to reach both.
  assetgen::writePng(page, (dir / "sample_font.png").string());

  std::ofstream fnt(dir / "sample_font.fnt");
  // The base of 16 is the glyphs' yoffset of 2 plus their height of 14, so capitals stand exactly
  // on the baseline; the line height of 18 leaves 2 more below it.
  fnt << "info face=\"SamplePixel\" size=14 bold=0 italic=0 charset=\"\" unicode=1 stretchH=100 "
         "smooth=0 aa=0 padding=0,0,0,0 spacing=1,1\n"
      << "common lineHeight=" << kGlyphH + 4 << " base=" << kGlyphH + 2 << " scaleW=" << kPageW
      << " scaleH=" << kPageH << " pages=1 packed=0\n"
      << "page id=0 file=\"sample_font.png\"\n"
      << "chars count=" << index + 1 << "\n"
      << chars.str() << "kernings count=0\n";
  // Writes to a stream that failed to open do nothing, so this one test after them also catches a
  // file that could not be created.
  if (!fnt) throw std::runtime_error("cannot write " + (dir / "sample_font.fnt").string());
}

void writeSample(const std::filesystem::path& dir) {
  // Has to come first, since the font's description is opened directly inside this folder and
  // opening a file does not create folders.
  std::filesystem::create_directories(dir);
  assetgen::writePng(crate(), (dir / "sample_crate.png").string());
  assetgen::writePng(dot(), (dir / "sample_dot.png").string());
  writeSampleFont(dir);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  // The count is tested first, so args[0] is read only when it exists.
  if (args.size() != 2 || (args[0] != "fixtures" && args[0] != "sample")) {
    std::fputs("usage: small_images fixtures|sample DIR\n", stderr);
    return 2;
  }
  // Failures in creating folders or writing files arrive here as exceptions and give exit code 1,
  // while a wrong command line gives 2.
  try {
    if (args[0] == "fixtures") {
      writeFixtures(args[1]);
    } else {
      writeSample(args[1]);
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "small_images: %s\n", e.what());
    return 1;
  }
  return 0;
}
