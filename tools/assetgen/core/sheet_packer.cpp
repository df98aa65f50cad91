/*
 * Lays out named frames with stb_rect_pack, composes them into one base picture and describes the
 * result as a plist. Calls go in order: add for each frame, then pack, then sheet and plist. The
 * last two multiply the same base layout by the scale, so picture and coordinates agree.
 */
#include "core/sheet_packer.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>

#include "core/plist_writer.h"

namespace assetgen {

SheetPacker::SheetPacker(int sheetWidth, int border) : width_(sheetWidth), border_(border) {}

void SheetPacker::add(const std::string& name, const Image& frame) {
  // Without this check emplace would silently keep the first picture.
  if (images_.count(name)) throw std::runtime_error("duplicate frame " + name);
  images_.emplace(name, frame);
}

void SheetPacker::pack() {
  const int maxHeight = 8192;
  std::vector<stbrp_rect> rects;
  std::vector<const std::string*> names;
  for (const auto& [name, image] : images_) {
    stbrp_rect r{};
    r.id = static_cast<int>(rects.size());
    // The border is reserved on both sides, so a frame 16 wide with border 2 takes 20; the placed
    // position below skips it again.
    r.w = image.width() + 2 * border_;
    r.h = image.height() + 2 * border_;
    rects.push_back(r);
    names.push_back(&name);
  }
  // One node per column lets stb_rect_pack use exact widths; with fewer it may round them up.
  std::vector<stbrp_node> nodes(static_cast<size_t>(width_));
  stbrp_context context;
  stbrp_init_target(&context, width_, maxHeight, nodes.data(), static_cast<int>(nodes.size()));
  if (!stbrp_pack_rects(&context, rects.data(), static_cast<int>(rects.size())))
    throw std::runtime_error("sprite frames do not fit in the sheet");

  height_ = 0;
  for (const stbrp_rect& r : rects) {
    const Image& image = images_.at(*names[static_cast<size_t>(r.id)]);
    placed_[*names[static_cast<size_t>(r.id)]] =
        PackedFrame{r.x + border_, r.y + border_, image.width(), image.height()};
    height_ = std::max(height_, r.y + r.h);
  }
  // Rounds the height up to a multiple of 8: 121 becomes 128, and 128 stays.
  height_ = (height_ + 7) / 8 * 8;

  base_ = Image(width_, height_);
  for (const auto& [name, f] : placed_) {
    const Image& image = images_.at(name);
    base_.copy(image, f.x, f.y);
    // Repeat the edge pixels one pixel outwards.
    for (int i = -1; i <= f.w; ++i) {
      const int sx = std::clamp(i, 0, f.w - 1);
      base_.set(f.x + i, f.y - 1, image.at(sx, 0));
      base_.set(f.x + i, f.y + f.h, image.at(sx, f.h - 1));
    }
    for (int j = 0; j < f.h; ++j) {
      base_.set(f.x - 1, f.y + j, image.at(0, j));
      base_.set(f.x + f.w, f.y + j, image.at(f.w - 1, j));
    }
  }
}

Image SheetPacker::sheet(int scale) const {
  // Before pack has run, base_ is empty and so is the result.
  return base_.scaled(scale);
}

std::string SheetPacker::plist(int scale, const std::string& textureFileName) const {
  auto size = [](int w, int h) { return "{" + std::to_string(w) + "," + std::to_string(h) + "}"; };
  auto rect = [&](int x, int y, int w, int h) {
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "}," + size(w, h) + "}";
  };
  PlistValue root = PlistValue::dict();
  // This reference lives inside root, so all frames are entered before metadata is added, which
  // may move root's entries.
  PlistValue& frames = root.set("frames", PlistValue::dict());
  for (const auto& [name, f] : placed_) {
    PlistValue& entry = frames.set(name, PlistValue::dict());
    const int w = f.w * scale, h = f.h * scale;
    entry.set("frame", PlistValue::string(rect(f.x * scale, f.y * scale, w, h)));
    // Frames are packed whole, neither trimmed nor turned, so the offset is zero and the source
    // rectangle covers the full size.
    entry.set("offset", PlistValue::string("{0,0}"));
    entry.set("rotated", PlistValue::boolean(false));
    entry.set("sourceColorRect", PlistValue::string(rect(0, 0, w, h)));
    entry.set("sourceSize", PlistValue::string(size(w, h)));
  }
  PlistValue& metadata = root.set("metadata", PlistValue::dict());
  metadata.set("format", PlistValue::integer(2));
  metadata.set("realTextureFileName", PlistValue::string(textureFileName));
  metadata.set("size", PlistValue::string(size(width_ * scale, height_ * scale)));
  metadata.set("textureFileName", PlistValue::string(textureFileName));
  return root.document();
}

}  // namespace assetgen
