/*
 * Builds a block's sprites once and later lays the block out again by showing, hiding and
 * re-picturing them, so a new layout creates no nodes. create() runs initBlock(), which must come
 * before setupBlock(), because the layout reads the frames and child lists filled there. Tile
 * sizes are taken from the window height at construction and fix where the children sit; a layout
 * only decides which of them show.
 */
#include "terrain/block.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/assets/sprite_frame_cache.h"
#include "engine/core/assert.h"
#include "engine/runtime/director.h"

namespace {

// A frame of the sprite sheet; fatal when the sheet lacks it.
engine::SpriteFrame* sheetFrame(const char* name) {
  engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  if (!frame) ENGINE_FATAL(std::string("sprite frame not in the cache: ") + name);
  return frame;
}

}  // namespace

Block::Block() : windowSize(engine::Director::getInstance()->getWinSize()) {
  // Both sizes drop their fraction: a window 720 high gives tiles of 120 by 120, one 500 high
  // gives 83 by 83 from 83.33.
  tileHeight = static_cast<int>(windowSize.height / 6.0f);
  tileWidth = static_cast<int>(windowSize.height * 1.3333334f / 8.0f);
  setVisible(false);
}

Block::~Block() = default;

engine::Ptr<Block> Block::create() {
  engine::Ptr<Block> block(new Block());
  engine::SpriteFrame* blank = sheetFrame("blank.png");
  if (!blank || !block->initWithSpriteFrame(blank)) return nullptr;
  // Children are placed from the node's position: the local origin must be
  // the position itself, whatever the size of the blank picture.
  block->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  block->setVisible(false);
  block->initBlock();
  return block;
}

void Block::initBlock() {
  char name[100];
  for (int i = 0; i < 4; ++i) {
    std::snprintf(name, sizeof name, "building_%d.png", i + 1);
    // Wall and roof frames are kept by index, so setupBlock() needs no lookup by name.
    buildingFrames[static_cast<size_t>(i)] = sheetFrame(name);
    std::snprintf(name, sizeof name, "roof_%d.png", i + 1);
    roofFrames[static_cast<size_t>(i)] = sheetFrame(name);
  }

  roofs.reserve(kColumns);
  tiles.reserve(kColumns * kRows);
  const float tw = static_cast<float>(tileWidth);
  const float th = static_cast<float>(tileHeight);
  for (int i = 0; i < kColumns; ++i) {
    engine::Ptr<engine::Sprite> roof = engine::Sprite::createWithSpriteFrame(roofFrames[0]);
    // The anchor is the upper left corner, so the picture hangs down from the roof line at local y
    // 0.
    roof->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
    roof->setPosition(static_cast<float>(i) * tw, 0.0f);
    roof->setVisible(false);
    addChild(roof, 1, 1);
    // The list holds a plain pointer. The local Ptr ends with this pass of the loop, so being a
    // child is what keeps the sprite alive.
    roofs.push_back(roof.get());
    for (int j = 0; j < kRows; ++j) {
      engine::Ptr<engine::Sprite> tile = engine::Sprite::createWithSpriteFrame(buildingFrames[0]);
      tile->setAnchorPoint(engine::Vec2(0.0f, 1.0f));
      // The first row starts 0.47 tile below the roof line; the roof
      // picture covers that strip.
      tile->setPosition(static_cast<float>(i) * tw, -(0.47f * th + static_cast<float>(j) * th));
      tile->setVisible(false);
      addChild(tile, 0, 0);
      tiles.push_back(tile.get());
    }
  }
}

void Block::setupBlock(int columns, int rows, int newType) {
  ENGINE_ASSERT(newType >= 0 && newType <= 4, "a block look must be 0 (gap) to 4");
  type = newType;
  width = static_cast<float>(columns * tileWidth);
  height = static_cast<float>(rows * tileHeight) + static_cast<float>(tileHeight) * 0.49f;
  setPositionY(height);

  // Roof looks weigh 2 : 3 : 2 : 3 out of 10; drawn for gaps too.
  const long r = lrand48() % 10;
  // Values 0-1 give roof_1, 2-4 roof_2, 5-6 roof_3 and 7-9 roof_4.
  const size_t roofLook = r <= 1 ? 0 : r <= 4 ? 1 : r <= 6 ? 2 : 3;

  // A gap returns only after its width is set, because the terrain places the next block by that
  // width. The children keep their last state under the hidden node.
  if (type == 0) {
    setVisible(false);
    return;
  }
  // Looks 1-4 map to indexes 0-3. This has to follow the gap's return, since type 0 would give an
  // index below zero.
  engine::SpriteFrame* wall = buildingFrames[static_cast<size_t>(type - 1)];
  setVisible(true);

  for (engine::Sprite* roof : roofs) {
    if (roof->getPositionX() < width) {
      roof->setVisible(true);
      roof->setSpriteFrame(roofFrames[roofLook]);
    } else {
      roof->setVisible(false);
    }
  }
  for (engine::Sprite* tile : tiles) {
    // The wall starts 0.47 tile down and the height adds 0.49, so one row more than asked for
    // passes. With tiles of 120 and 2 rows the height is 298.8: rows at -56.4, -176.4 and -296.4
    // show, the one at -416.4 does not. Three columns end at 360, and the strict test leaves out
    // the column starting there.
    if (tile->getPositionX() < width && tile->getPositionY() > -height) {
      tile->setVisible(true);
      tile->setSpriteFrame(wall);
    } else {
      tile->setVisible(false);
    }
  }
}

int Block::left() const {
  return static_cast<int>(getPositionX());
}

int Block::right() const {
  return static_cast<int>(getPositionX() + width);
}

int Block::top() const {
  // setupBlock() gives the height and the y position the same value, so the height serves as the
  // roof line; 298.8 reads as 298.
  return static_cast<int>(getHeight());
}
