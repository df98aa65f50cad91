// Sprite-sheet descriptions on any bytes, read through the SpriteFrameCache
// next to a 2048 x 1088 sheet image. A refused sheet gets a message naming
// it and adds no frame; every frame of an accepted one makes a sprite that
// draws (plain, flipped, in a batch node) inside its box.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/assets/file_utils.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture2d.h"
#include "engine/assets/texture_cache.h"
#include "engine/core/affine_transform.h"
#include "engine/runtime/director.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/sprite.h"
#include "engine/scene/sprite_batch_node.h"
#include "fuzz_support.h"

namespace {

using namespace engine;

// The folder is joined to file names by plain concatenation, so it has to end in a path separator.
struct Sheet {
  std::string folder;
  std::string plist;
};

const Sheet& sheet() {
  // Built on the first call only: the engine is installed and both pictures are written once per
  // process, and later inputs rewrite just the plist.
  static const Sheet s = [] {
    fuzz::installHeadlessEngine();
    Sheet made{fuzz::scratchSubdir("sheet"), ""};
    made.plist = made.folder + "fuzz.plist";
    fuzz::writeFile(made.folder + "sheet.png", fuzz::pngHeader(2048, 1088));
    fuzz::writeFile(made.folder + "fuzz.png", fuzz::pngHeader(16, 16));
    return made;
  }();
  return s;
}

void drawFrame(const std::string& name, SpriteBatchNode* batch) {
  Ptr<Sprite> sprite = Sprite::createWithSpriteFrameName(name);
  if (!sprite) fuzz::fail("no sprite for the accepted frame " + name);
  DrawList list;
  // Bit 0 of the counter flips X and bit 1 flips Y, so 0 to 3 covers plain, X only, Y only and
  // both. All four visits get the same list, and the check below runs over what they left in it.
  for (int flips = 0; flips < 4; ++flips) {
    sprite->setFlippedX(flips & 1);
    sprite->setFlippedY(flips & 2);
    sprite->visit(list, AffineTransform::identity());
  }
  for (const DrawQuad& quad : list.quads()) {
    for (const Vertex& v : quad.corners) {
      // Written as a negated range test so that a NaN coordinate fails too: every comparison with
      // NaN is false, which makes the whole condition true. The 1e-4 margin leaves room for float
      // rounding at the edges.
      if (!(v.uv.x >= -1e-4f && v.uv.x <= 1.0001f && v.uv.y >= -1e-4f && v.uv.y <= 1.0001f)) {
        fuzz::fail("texture coordinates outside the sheet for frame " + name);
      }
    }
  }
  // The batch was made for the first frame's texture, so a sprite on another texture stays out of
  // it.
  if (batch && sprite->getTexture() == batch->getTexture()) batch->addChild(sprite);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Sheet& s = sheet();
  SpriteFrameCache* cache = SpriteFrameCache::getInstance();
  // Frames and textures left from the previous input would make the result depend on the order of
  // inputs. A name still cached from an earlier accepted sheet would also look like a frame added
  // by a refused one.
  cache->removeSpriteFrames();
  Director::getInstance()->getTextureCache()->removeAllTextures();
  fuzz::resetFatalErrors();
  fuzz::writeFile(s.plist, std::string_view(reinterpret_cast<const char*>(data), size));

  std::string error;
  const bool ok = cache->addSpriteFramesWithFile(s.plist, &error);
  // The names are read from the file separately, not asked of the cache, so the checks below can
  // look for frames that a refused sheet must not have left behind.
  const ValueMap description = FileUtils::getInstance()->getValueMapFromFile(s.plist);
  std::vector<std::string> names;
  if (auto it = description.find("frames"); it != description.end()) {
    for (const auto& [name, value] : it->second.asValueMap()) names.push_back(name);
  }
  if (!ok) {
    if (fuzz::verbose()) std::fprintf(stderr, "refused: %s\n", error.c_str());
    if (error.find("fuzz.plist") == std::string::npos)
      fuzz::fail("a refusal without the file's name: " + error);
    for (const std::string& name : names) {
      if (cache->hasSpriteFrame(name)) fuzz::fail("a refused sheet added frame " + name);
    }
    return 0;
  }
  Ptr<SpriteBatchNode> batch;
  if (!names.empty()) {
    Texture2D* texture = cache->getSpriteFrameByName(names.front())->getTexture();
    batch = SpriteBatchNode::createWithTexture(texture, 4);
  }
  for (const std::string& name : names) drawFrame(name, batch.get());
  // The count was reset before the load, so it covers loading this sheet as well as drawing its
  // frames.
  if (fuzz::fatalErrorCount() != 0)
    fuzz::fail("fatal error on an accepted sheet: " + fuzz::lastFatalError());
  return 0;
}
