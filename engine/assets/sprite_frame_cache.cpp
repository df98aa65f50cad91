/*
 * Loads sprite sheets into a map from frame name to SpriteFrame. loadSheet reads the property
 * list, has SheetParser turn each entry into a SheetFrame, finds and loads the texture, and checks
 * the rectangles against its size. The frames are put into the shared map after all of that has
 * succeeded, so a bad sheet leaves the map as it was. Frames from different sheets share one set
 * of names, and a later one replaces an earlier one of the same name.
 */
#include "engine/assets/sprite_frame_cache.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/texture2d.h"
#include "engine/assets/texture_cache.h"
#include "engine/core/decimal.h"
#include "engine/core/value.h"
#include "engine/runtime/director.h"

namespace engine {

namespace {

// Reads the brace notation of sheet descriptions, "{x,y}" and
// "{{x,y},{w,h}}", strictly: anything but numbers, braces, commas and
// spaces in the right places is refused.
class BraceReader {
 public:
  // Keeps a view and no copy, so the text must live until the reading is done.
  explicit BraceReader(std::string_view text) : text_(text) {}

  // The end test refuses trailing text: "{1,2}" is a pair, "{1,2}3" is not.
  std::optional<Vec2> readPairOnly() {
    auto pair = readPair();
    return pair && atEnd() ? pair : std::nullopt;
  }
  // "{{2,3},{40,50}}" gives origin (2,3) and size 40 x 50. The outer braces and the middle comma
  // are taken here, the inner pairs by readPair.
  std::optional<Rect> readRectOnly() {
    if (!expect('{')) return std::nullopt;
    const auto origin = readPair();
    if (!origin || !expect(',')) return std::nullopt;
    const auto size = readPair();
    if (!size || !expect('}') || !atEnd()) return std::nullopt;
    return Rect(origin->x, origin->y, size->x, size->y);
  }

 private:
  // Stops just after the closing brace without testing for the end, so that it can serve inside a
  // rectangle as well.
  std::optional<Vec2> readPair() {
    if (!expect('{')) return std::nullopt;
    const auto a = readNumber();
    if (!a || !expect(',')) return std::nullopt;
    const auto b = readNumber();
    if (!b || !expect('}')) return std::nullopt;
    return Vec2(*a, *b);
  }
  std::optional<float> readNumber() {
    skipSpaces();
    float value = 0;
    const size_t used = Decimal::parse(std::string_view(text_).substr(pos_), value);
    // Zero characters used means no number stands here. Values that are not finite are refused so
    // that later arithmetic on rectangles stays meaningful.
    if (used == 0 || !std::isfinite(value)) return std::nullopt;
    pos_ += used;
    return value;
  }
  // Moves past the character when it matches. Otherwise just the spaces before it have been
  // skipped.
  bool expect(char c) {
    skipSpaces();
    if (pos_ >= text_.size() || text_[pos_] != c) return false;
    ++pos_;
    return true;
  }
  bool atEnd() {
    skipSpaces();
    return pos_ == text_.size();
  }
  void skipSpaces() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

// One parsed entry, held apart from the cache until the texture is loaded and the rectangle has
// been checked against it.
struct SheetFrame {
  std::string name;
  Rect rect;  // pixels in the sheet, y down; size as shown (before rotation)
  bool rotated = false;
  Vec2 offset;
  Size sourceSize;
};

// The first key of `keys` present in `dict`, or null.
const Value* findAny(const ValueMap& dict, std::initializer_list<const char*> keys) {
  // The order of the keys is their priority: with both "frame" and "textureRect" present, "frame"
  // is used. The result points into `dict` and is good as long as that entry stays.
  for (const char* key : keys) {
    if (auto it = dict.find(key); it != dict.end()) return &it->second;
  }
  return nullptr;
}

// Works in two steps: parseFrames needs the property list alone, while checkInside needs the
// loaded texture. When either returns false, `error` names the sheet and the frame.
class SheetParser {
 public:
  explicit SheetParser(std::string plistPath) : plistPath_(std::move(plistPath)) {}

  bool parseFrames(const ValueMap& frames, std::vector<SheetFrame>& out);
  bool checkInside(const std::vector<SheetFrame>& frames, const Texture2D& texture);
  std::string error;

 private:
  bool fail(const std::string& frame, const std::string& what) {
    error = plistPath_ + ": frame '" + frame + "': " + what;
    return false;
  }
  bool parseFrame(const std::string& name, const ValueMap& dict, SheetFrame& out);
  bool parseBraceFrame(const std::string& name, const ValueMap& dict, SheetFrame& out);
  bool parseNumberFrame(const std::string& name, const ValueMap& dict, SheetFrame& out);
  bool readNumber(const std::string& name, const ValueMap& dict, const char* key, bool required,
                  float& out);

  std::string plistPath_;
};

// Stops at the first bad frame. `out` may then hold the frames read before it, so the caller must
// drop it on failure.
bool SheetParser::parseFrames(const ValueMap& frames, std::vector<SheetFrame>& out) {
  out.reserve(frames.size());
  for (const auto& [name, value] : frames) {
    if (value.getType() != Value::Type::MAP) return fail(name, "not a dict");
    SheetFrame frame;
    if (!parseFrame(name, value.asValueMap(), frame)) return false;
    out.push_back(std::move(frame));
  }
  return true;
}

// The keys present decide the layout. A brace rectangle goes first, so an entry that also has "x"
// is still read as the brace layout.
bool SheetParser::parseFrame(const std::string& name, const ValueMap& dict, SheetFrame& out) {
  out.name = name;
  if (findAny(dict, {"frame", "textureRect"})) return parseBraceFrame(name, dict, out);
  if (dict.count("x")) return parseNumberFrame(name, dict, out);
  return fail(name, "no frame rectangle");
}

// The current layout: frame "{{x,y},{w,h}}", offset "{x,y}", rotated,
// sourceSize "{w,h}" (and the same under the names of the newest layout).
bool SheetParser::parseBraceFrame(const std::string& name, const ValueMap& dict, SheetFrame& out) {
  // findAny cannot give null here, because parseFrame calls this after finding one of the same two
  // keys.
  const std::string rectText = findAny(dict, {"frame", "textureRect"})->asString();
  const auto rect = BraceReader(rectText).readRectOnly();
  if (!rect) return fail(name, "malformed rectangle '" + rectText + "'");
  out.rect = *rect;
  // Without a source size the picture counts as untrimmed. A size given below replaces this one.
  out.sourceSize = rect->size;
  if (const Value* offset = findAny(dict, {"offset", "spriteOffset"})) {
    const auto pair = BraceReader(offset->asString()).readPairOnly();
    if (!pair) return fail(name, "malformed offset '" + offset->asString() + "'");
    out.offset = *pair;
  }
  if (const Value* source = findAny(dict, {"sourceSize", "spriteSourceSize"})) {
    const auto pair = BraceReader(source->asString()).readPairOnly();
    if (!pair) return fail(name, "malformed source size '" + source->asString() + "'");
    out.sourceSize = Size(pair->x, pair->y);
  }
  if (const Value* rotated = findAny(dict, {"rotated", "textureRotated"})) {
    out.rotated = rotated->asBool();
  }
  return true;
}

// The oldest layout: plain numbers x, y, width, height, offsetX, offsetY,
// originalWidth, originalHeight.
bool SheetParser::parseNumberFrame(const std::string& name, const ValueMap& dict, SheetFrame& out) {
  // The offsets are optional, and these zeros are what remains when their keys are missing.
  float x = 0, y = 0, w = 0, h = 0, ox = 0, oy = 0;
  if (!readNumber(name, dict, "x", true, x) || !readNumber(name, dict, "y", true, y) ||
      !readNumber(name, dict, "width", true, w) || !readNumber(name, dict, "height", true, h) ||
      !readNumber(name, dict, "offsetX", false, ox) ||
      !readNumber(name, dict, "offsetY", false, oy)) {
    return false;
  }
  // Preset to the frame's own size, which stands when the sheet gives no original size.
  float sw = w, sh = h;
  if (!readNumber(name, dict, "originalWidth", false, sw) ||
      !readNumber(name, dict, "originalHeight", false, sh)) {
    return false;
  }
  out.rect = Rect(x, y, w, h);
  out.offset = Vec2(ox, oy);
  // Old tools wrote negative original sizes; the magnitude is what counts.
  out.sourceSize = Size(std::fabs(sw), std::fabs(sh));
  return true;
}

// A missing optional key is a success that leaves `out` alone, so callers put the default there
// beforehand. A key that is present must hold a finite number even when it is optional.
bool SheetParser::readNumber(const std::string& name, const ValueMap& dict, const char* key,
                             bool required, float& out) {
  auto it = dict.find(key);
  if (it == dict.end()) return required ? fail(name, std::string("missing '") + key + "'") : true;
  if (!it->second.isNumber() || !std::isfinite(it->second.asFloat())) {
    return fail(name, std::string("'") + key + "' is not a number");
  }
  out = it->second.asFloat();
  return true;
}

// A rotated frame of 30 x 50 at (100,0) covers 50 x 30 pixels of the sheet, so the texture must be
// at least 150 wide and 30 high. Touching the edge is allowed.
bool SheetParser::checkInside(const std::vector<SheetFrame>& frames, const Texture2D& texture) {
  const float texW = static_cast<float>(texture.getPixelsWide());
  const float texH = static_cast<float>(texture.getPixelsHigh());
  for (const SheetFrame& f : frames) {
    // A rotated frame is stored turned a quarter turn: its extent in the
    // sheet has width and height swapped.
    const float w = f.rotated ? f.rect.size.height : f.rect.size.width;
    const float h = f.rotated ? f.rect.size.width : f.rect.size.height;
    const bool inside = f.rect.origin.x >= 0 && f.rect.origin.y >= 0 && w >= 0 && h >= 0 &&
                        f.rect.origin.x + w <= texW && f.rect.origin.y + h <= texH;
    if (!inside) {
      return fail(f.name, "rectangle outside the " + std::to_string(texture.getPixelsWide()) + "x" +
                              std::to_string(texture.getPixelsHigh()) + " texture " +
                              texture.getPath());
    }
  }
  return true;
}

// The sheet's image: the name in its metadata (or the plist's own name with
// .png), next to the plist first, then along the search paths.
std::string findSheetTexture(const std::string& plistPath, const ValueMap& sheet,
                             std::string& error) {
  std::string name;
  if (auto meta = sheet.find("metadata"); meta != sheet.end()) {
    const ValueMap& metadata = meta->second.asValueMap();
    if (auto it = metadata.find("textureFileName"); it != metadata.end()) {
      name = it->second.asString();
    }
  }
  if (name.empty()) {
    // Cuts the folder and the last extension off: "gfx/hero.plist" gives "hero.plist", then
    // "hero.png".
    const std::string base = plistPath.substr(FileUtils::directoryOf(plistPath).size());
    name = base.substr(0, base.rfind('.')) + ".png";
  }
  // The name may come from the sheet's own text, so it is checked before it is joined to a folder.
  // An absolute name or one with ".." would reach outside that folder.
  if (!FileUtils::isSafeRelativeName(name)) {
    error = plistPath + ": texture name '" + name + "' leaves the asset folder";
    return "";
  }
  const FileUtils* files = FileUtils::getInstance();
  // The neighbour goes first so that two sheets in different folders can each have an image of the
  // same name.
  std::string path = files->fullPathForFilename(FileUtils::directoryOf(plistPath) + name);
  if (path.empty()) path = files->fullPathForFilename(name);
  if (path.empty()) {
    // Explains the place next to the sheet first. The search paths are asked when nothing at all
    // is there, so a directory or an unreachable path beside the sheet is reported and not hidden.
    std::string why = files->notFound(FileUtils::directoryOf(plistPath) + name);
    if (why == "not found") why = files->notFound(name);
    error = plistPath + ": texture '" + name + "' " + why;
  }
  return path;
}

}  // namespace

SpriteFrameCache* SpriteFrameCache::getInstance() {
  // Never destroyed: frames hold textures, whose release goes through the
  // Director, which may already be gone at exit.
  static SpriteFrameCache* instance = new SpriteFrameCache();
  return instance;
}

// loadSheet needs a string to write to, and one that starts empty; the local gives it both even
// when the caller passes null. The caller's string is written on failure alone.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plistFile, std::string* error) {
  std::string message;
  const bool ok = loadSheet(plistFile, message);
  if (!ok && error) *error = message;
  return ok;
}

// The cheap checks come first: a sheet with malformed frames is refused before its image is looked
// for or loaded.
bool SpriteFrameCache::loadSheet(const std::string& plistFile, std::string& error) {
  const FileUtils* files = FileUtils::getInstance();
  const std::string plistPath = files->fullPathForFilename(plistFile);
  if (plistPath.empty()) {
    error = plistFile + ": sprite sheet " + files->notFound(plistFile);
    return false;
  }
  const ValueMap sheet = files->getValueMapFromFile(plistPath, &error);
  // An empty map stands for a failed read as well as for an empty dict. The message tells them
  // apart: a failed read has already set it, so the general text is added just when it is still
  // empty.
  if (sheet.empty()) {
    if (error.empty()) error = plistPath + ": empty sprite sheet";
    return false;
  }
  auto framesIt = sheet.find("frames");
  if (framesIt == sheet.end() || framesIt->second.getType() != Value::Type::MAP) {
    error = plistPath + ": no \"frames\" dict";
    return false;
  }
  SheetParser parser(plistPath);
  std::vector<SheetFrame> parsed;
  if (!parser.parseFrames(framesIt->second.asValueMap(), parsed)) {
    error = parser.error;
    return false;
  }
  const std::string texturePath = findSheetTexture(plistPath, sheet, error);
  if (texturePath.empty()) return false;
  TextureCache* textures = Director::getInstance()->getTextureCache();
  // This text stands when the Director has no texture cache. Otherwise addImage is given the
  // string to report its own reason.
  std::string why = "no texture cache";
  Texture2D* texture = textures ? textures->addImage(texturePath, &why) : nullptr;
  if (!texture) {
    error = plistPath + ": texture " + texturePath + " cannot be loaded (" + why + ")";
    return false;
  }
  // Has to wait for the texture, whose real pixel size is the bound.
  if (!parser.checkInside(parsed, *texture)) {
    error = parser.error;
    return false;
  }
  // Only a sheet that is good throughout reaches the cache.
  for (const SheetFrame& f : parsed) {
    // A name already in the map gets the new frame. Code that holds the old one through a Ptr
    // keeps it unchanged.
    frames_[f.name] = SpriteFrame::create(texture, f.rect, f.rotated, f.offset, f.sourceSize);
  }
  return true;
}

// A null frame is ignored, so a look-up that finds the name need not expect an empty entry from
// here. An existing name is replaced.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
  if (frame) frames_[name] = frame;
}

// The pointer is borrowed. A caller that keeps it beyond a replacement or removeSpriteFrames()
// must hold it in a Ptr.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
  auto it = frames_.find(name);
  return it == frames_.end() ? nullptr : it->second.get();
}

bool SpriteFrameCache::hasSpriteFrame(const std::string& name) const {
  return frames_.count(name) != 0;
}

// Gives up the cache's own references. Frames that are still held elsewhere live on, together with
// their textures.
void SpriteFrameCache::removeSpriteFrames() {
  frames_.clear();
}

}  // namespace engine
