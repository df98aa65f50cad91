/*
 * Cuts one named frame out of a packed sprite sheet and rebuilds it as an upright picture of its
 * full source size. Small plist readers find the value after a key and parse the brace-style
 * rectangles and sizes, and the loader then works in a fixed order: description, frame geometry,
 * sheet picture, pixel copy. The geometry is checked twice, against the source size before the
 * picture is read and against the picture's own size afterwards, because the copy itself checks no
 * bounds. Each failure returns false with a message, and the output is assigned only after both
 * checks have passed.
 */
#include "icon/sheet_frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <pugixml.hpp>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace packaging {

namespace {

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};

// The element that follows <key>name</key> in a plist dict; empty when the
// key is absent.
pugi::xml_node valueOf(const pugi::xml_node& dict, const char* name) {
  // Keys and values are siblings in a plist dict, so the value is the node right after the
  // matching key. An empty dict node has no children and yields an empty result, which lets
  // callers nest lookups without testing each level.
  for (pugi::xml_node child = dict.child("key"); child; child = child.next_sibling("key")) {
    if (std::string(child.text().get()) == name) return child.next_sibling();
  }
  return {};
}

// Rounds to the nearest integer with halves away from zero: 2.5 becomes 3.
int whole(float v) {
  return static_cast<int>(std::lround(v));
}

// "{{x,y},{w,h}}"
bool readBox(const pugi::xml_node& node, Box& box) {
  float x, y, w, h;
  if (!node || std::sscanf(node.text().get(), " {{%f,%f},{%f,%f}}", &x, &y, &w, &h) != 4) {
    return false;
  }
  box = {whole(x), whole(y), whole(w), whole(h)};
  // The box has already been overwritten when this returns false for a zero or negative size; it
  // keeps its old contents only when the text does not parse.
  return box.w > 0 && box.h > 0;
}

// "{w,h}"
bool readSize(const pugi::xml_node& node, int& w, int& h) {
  float fw, fh;
  if (!node || std::sscanf(node.text().get(), " {%f,%f}", &fw, &fh) != 2) return false;
  w = whole(fw);
  h = whole(fh);
  return w > 0 && h > 0;
}

bool loadPng(const std::string& path, Image& out, std::string& error) {
  int w = 0, h = 0, channels = 0;
  // Asking for 4 channels gives RGBA whatever the file holds, so the buffer has exactly the w * h
  // * 4 bytes that Image allocates. The buffer belongs to stb until it is freed below.
  stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!pixels) {
    error = path + ": " + stbi_failure_reason();
    return false;
  }
  out = Image(w, h);
  std::copy(pixels, pixels + out.rgba.size(), out.rgba.begin());
  stbi_image_free(pixels);
  return true;
}

}  // namespace

bool SheetFrame::load(const std::string& plistPath, const std::string& frameName, Image& out,
                      std::string& error) {
  pugi::xml_document doc;
  const pugi::xml_parse_result parsed = doc.load_file(plistPath.c_str());
  if (!parsed) {
    error = plistPath + ": " + parsed.description();
    return false;
  }
  const pugi::xml_node root = doc.child("plist").child("dict");
  const pugi::xml_node frame = valueOf(valueOf(root, "frames"), frameName.c_str());
  if (!frame) {
    error = plistPath + ": no frame " + frameName;
    return false;
  }
  Box packed;
  if (!readBox(valueOf(frame, "frame"), packed)) {
    error = plistPath + ": frame " + frameName + " has no readable rectangle";
    return false;
  }
  // A plist boolean is an element named true or false with no text, so the element's name is
  // compared. A missing key gives an empty name and counts as not rotated.
  const bool rotated = std::string(valueOf(frame, "rotated").name()) == "true";
  // Untrimmed frames may leave out where they stand in their source.
  Box placed{0, 0, packed.w, packed.h};
  readBox(valueOf(frame, "sourceColorRect"), placed);
  int sourceW = packed.w, sourceH = packed.h;
  // As with the rectangle above, a missing entry keeps the default. A written size of {0,0} does
  // replace it and is then refused by the check below.
  readSize(valueOf(frame, "sourceSize"), sourceW, sourceH);
  // Only the position of the placed box is used; the extent comes from the packed box. A 30 x 40
  // frame placed at x = 5 needs a source at least 35 wide.
  if (placed.x < 0 || placed.y < 0 || placed.x + packed.w > sourceW ||
      placed.y + packed.h > sourceH) {
    error = plistPath + ": frame " + frameName + " lies outside its source size";
    return false;
  }

  std::string texture = "sprite_sheet.png";
  if (pugi::xml_node name = valueOf(valueOf(root, "metadata"), "textureFileName")) {
    texture = name.text().get();
  }
  const std::string sheetPath = (std::filesystem::path(plistPath).parent_path() / texture).string();
  Image sheet;
  if (!loadPng(sheetPath, sheet, error)) return false;
  // A turned frame takes h x w pixels of the sheet.
  const int spanW = rotated ? packed.h : packed.w;
  const int spanH = rotated ? packed.w : packed.h;
  if (packed.x < 0 || packed.y < 0 || packed.x + spanW > sheet.width ||
      packed.y + spanH > sheet.height) {
    error = plistPath + ": frame " + frameName + " lies outside " + sheetPath;
    return false;
  }

  out = Image(sourceW, sourceH);
  for (int v = 0; v < packed.h; ++v) {
    for (int u = 0; u < packed.w; ++u) {
      // Stored a quarter turn clockwise: the frame's (u, v) is the sheet's
      // (h - 1 - v, u) from the packed corner.
      const int sx = rotated ? packed.x + packed.h - 1 - v : packed.x + u;
      // With a turned 30 x 40 frame packed at (100, 50), the frame's (0, 0) comes from sheet pixel
      // (139, 50) and its (29, 39) from (100, 79). Pixels of the output outside the placed box
      // stay transparent.
      const int sy = rotated ? packed.y + u : packed.y + v;
      std::copy_n(sheet.at(sx, sy), 4, out.at(placed.x + u, placed.y + v));
    }
  }
  return true;
}

}  // namespace packaging
