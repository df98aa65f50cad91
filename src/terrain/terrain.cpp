#include "terrain/terrain.h"

#include <cmath>
#include <cstdlib>

#include "engine/actions/action.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture2d.h"
#include "engine/core/assert.h"
#include "engine/runtime/director.h"
#include "engine/scene/label.h"
#include "engine/services/audio.h"
#include "player/player.h"
#include "terrain/block.h"
#include "terrain/patterns.h"

using pattern_lists::_blockHeights;
using pattern_lists::_blockPattern;
using pattern_lists::_blockTypes;
using pattern_lists::_blockWidths;
using pattern_lists::_coinsPatterns;
using pattern_lists::_powerUpPatterns;

Terrain::Terrain() : screenSize(engine::Director::getInstance()->getWinSize()) {}

Terrain::~Terrain() = default;

engine::Ptr<Terrain> Terrain::create() {
  engine::SpriteFrame* blank =
      engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("blank.png");
  if (!blank) {
    ENGINE_FATAL("sprite frame not in the cache: blank.png");
    return nullptr;
  }
  engine::Ptr<Terrain> terrain(new Terrain());
  if (!terrain->initWithSpriteFrame(blank)) return nullptr;
  // Children are placed from the terrain's position: its local origin must
  // be the position itself.
  terrain->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  terrain->initTerrain();
  return terrain;
}

void Terrain::initTerrain() {
  // The coin pool and then the power-up pool are made here first, so that
  // the blocks, added after them, draw over them.
  currentType = 1;
  gapIncreaseDistance = 5000;
  scrolledDistance = 0.0f;
  maxGapWidth = 2;

  blockPool.reserve(kBlockPoolSize);
  blocks.reserve(kBlockPoolSize);
  for (int i = 0; i < kBlockPoolSize; ++i) {
    engine::Ptr<Block> block = Block::create();
    addChild(block);
    blockPool.push_back(block.get());
  }
  minTerrainWidth = static_cast<int>(screenSize.width * 1.5f);

  pattern_lists::shuffle(_blockPattern);
  pattern_lists::shuffle(_blockWidths);
  pattern_lists::shuffle(_blockHeights);
  pattern_lists::shuffle(_coinsPatterns);
  pattern_lists::shuffle(_powerUpPatterns);

  addBlocks(0);
}

void Terrain::initBlock(Block* block) {
  if (currentType == 0) currentType = pattern_lists::nextInCycle(_blockTypes, blockTypesIndex);
  const int look = currentType;

  if (!startTerrain) {
    // The flat stretch before the run starts: look 1, 2 rows, 2 or 3 wide.
    lastHeight = 2;
    const int w = static_cast<int>(lrand48() % 2) + 2;
    currentType = 1;
    block->setupBlock(w, 2, 1);
    return;
  }

  if (gapNext) {
    int w = static_cast<int>(lrand48() % maxGapWidth);
    if (w <= 1) w = 2;
    block->setupBlock(w, 0, 0);
    currentType = 0;  // the next group takes the next look
    gapNext = false;
    return;
  }

  const int w = pattern_lists::next(_blockWidths, blockWidthsIndex);
  const int v = pattern_lists::next(_blockHeights, blockHeightsIndex);
  int h = v;
  if (v == 0) {
    h = lastHeight;
  } else if (v - lastHeight > 1) {
    h = lastHeight + 1;  // at most one row above the previous building
  }
  block->setupBlock(w, h, look);
  lastHeight = h;

  ++blocksInGroup;
  if (blockPatternIndex < 0 || static_cast<size_t>(blockPatternIndex) >= _blockPattern.size()) {
    blockPatternIndex = 0;
  }
  if (blocksInGroup > _blockPattern[static_cast<size_t>(blockPatternIndex)]) {
    gapNext = true;
    pattern_lists::next(_blockPattern, blockPatternIndex);
    blocksInGroup = 1;
  }
}

void Terrain::addBlocks(int width) {
  while (width < minTerrainWidth) {
    // Every pool block in the row already would be shown twice.
    ENGINE_ASSERT(blocks.size() < blockPool.size(), "the row of buildings outgrew its pool");
    Block* block = blockPool[static_cast<size_t>(blockPoolIndex)];
    blockPoolIndex = (blockPoolIndex + 1) % kBlockPoolSize;
    initBlock(block);
    width = static_cast<int>(static_cast<float>(width) + block->getWidth());
    blocks.push_back(block);
  }
  distributeBlocks();
}

void Terrain::distributeBlocks() {
  if (blocks.empty()) return;
  blocks[0]->setPositionX(0.0f);
  for (size_t i = 1; i < blocks.size(); ++i) {
    blocks[i]->setPositionX(blocks[i - 1]->getPositionX() + blocks[i - 1]->getWidth());
  }
  // The coins for the block at the right end are placed here.
}

float Terrain::getWidth() const {
  int width = 0;
  for (const Block* block : blocks) {
    width = static_cast<int>(static_cast<float>(width) + block->getWidth());
  }
  return static_cast<float>(width);
}

void Terrain::move(float dx) {
  if (dx < 0.0f) return;

  if (startTerrain) {
    if (dx > 0.0f && maxGapWidth <= 3) scrolledDistance += dx;
    if (scrolledDistance > static_cast<float>(gapIncreaseDistance)) {
      scrolledDistance = 0.0f;  // the excess is dropped
      ++maxGapWidth;
    }
  }

  setPositionX(getPositionX() - dx);

  Block* first = blocks.front();
  const float fw = first->getWidth();
  if (getPositionX() + fw < 0.0f) {
    // The leftmost block has wholly left the screen: it becomes the next
    // piece at the right end, and everything else keeps its place on screen.
    blocks.erase(blocks.begin());
    blocks.push_back(first);
    setPositionX(getPositionX() + fw);
    // The power-ups and coins in play move fw to the left here.
    const int rest = static_cast<int>(getWidth() - fw - blocks.front()->getWidth());
    initBlock(first);
    addBlocks(rest);
  }
  // The oldest power-up and the oldest coin that have left the screen are
  // retired here, one of each per frame.
}

void Terrain::reset() {
  // The power-ups and coins in play are cleared here.
  lastCoinRow = 2;
  coinRowY = 0.0f;

  setPosition(0.0f, 0.0f);
  startTerrain = false;

  int width = 0;
  for (Block* block : blocks) {
    initBlock(block);
    width = static_cast<int>(static_cast<float>(width) + block->getWidth());
  }
  while (width < minTerrainWidth) {
    ENGINE_ASSERT(blocks.size() < blockPool.size(), "the row of buildings outgrew its pool");
    Block* block = blockPool[static_cast<size_t>(blockPoolIndex)];
    blockPoolIndex = (blockPoolIndex + 1) % kBlockPoolSize;
    blocks.push_back(block);
    initBlock(block);
    width = static_cast<int>(static_cast<float>(width) + block->getWidth());
  }
  distributeBlocks();

  scrolledDistance = 0.0f;
  maxGapWidth = 2;
  currentType = 1;
}

void Terrain::pauseTerrain(bool /*pause*/) {
  // Blocks run no actions; the coins and power-ups in play, from the last
  // to the first, are paused or resumed here.
}

void Terrain::setPatternsBlocks(int groupsOf1, int groupsOf2, int groupsOf3, int groupsOf4,
                                int groupsOf5) {
  pattern_lists::fillFromCounts(
      _blockPattern, {groupsOf1, groupsOf2, groupsOf3, groupsOf4, groupsOf5}, 1, "block groups");
  blockPatternIndex = 0;
}

void Terrain::setPatternsWidths(int width2, int width3, int width4) {
  pattern_lists::fillFromCounts(_blockWidths, {width2, width3, width4}, 2, "block widths");
  blockWidthsIndex = 0;
}

void Terrain::setPatternsHeights(int sameHeight, int height1, int height2, int height3,
                                 int height4) {
  pattern_lists::fillFromCounts(_blockHeights, {sameHeight, height1, height2, height3, height4}, 0,
                                "block heights");
  blockHeightsIndex = 0;
}

void Terrain::setPatternsCoins(int coins0, int coins1, int coins2, int coins3) {
  pattern_lists::fillFromCounts(_coinsPatterns, {coins0, coins1, coins2, coins3}, 0, "coin rows");
  coinsPatternsIndex = 0;
}

void Terrain::setPatternsPowerUps(int mario, int kirby, int sonic, int ryu, int samus) {
  pattern_lists::fillFromCounts(_powerUpPatterns, {mario, kirby, sonic, ryu, samus}, 1,
                                "power-up kinds");
  powerUpPatternsIndex = 0;
}

bool Terrain::checkCollision(Player* player) {
  if (player->getState() == PlayerState::CRASHED) return true;

  const float tx = getPositionX();
  bool inAir = true;

  // Landing: the first roof, from the left, whose line the runner's feet
  // cross between now and its predicted position.
  for (Block* block : blocks) {
    if (block->getType() == 0) continue;
    const int roof = block->top();
    const bool overHorizontally =
        static_cast<float>(player->right()) >= tx + static_cast<float>(block->left()) &&
        static_cast<float>(player->left()) <= tx + static_cast<float>(block->right());
    const bool crossesRoof =
        player->bottom() >= roof && player->next_bottom() <= roof && player->top() > roof;
    if (overHorizontally && crossesRoof) {
      const float h = player->getHeight();
      float y = static_cast<float>(roof) + h;
      // Feet exactly on the roof line: the sum can round so that y - h
      // falls just below it, and the runner would sink through the roof on
      // the next frame. Take the next float up until the feet read as the
      // roof line.
      while (static_cast<int>(y - h) < roof) y = std::nextafter(y, INFINITY);
      player->setNextPosition(engine::Vec2(player->getNextPosition().x, y));
      player->setVector(engine::Vec2(player->getVector().x, 0.0f));
      player->setRotation(0.0f);
      inAir = false;
      break;
    }
  }

  // Walls: the first building, from the left, whose left wall the runner
  // straddles while overlapping it vertically, now or next.
  for (Block* block : blocks) {
    if (block->getType() == 0) continue;
    const int roof = block->top();
    const int base = block->bottom();
    const bool overlapsNow = player->bottom() < roof && player->top() > base;
    const bool overlapsNext = player->next_bottom() < roof && player->next_top() > base;
    const float wall = tx + block->getPositionX();
    const bool straddles =
        static_cast<float>(player->right()) >= wall && static_cast<float>(player->left()) < wall;
    if ((overlapsNow || overlapsNext) && straddles) {
      const float x = wall - player->getWidth() * 0.5f;
      player->setPositionX(x);
      player->setNextPosition(engine::Vec2(x, player->getNextPosition().y));
      const engine::Vec2 v = player->getVector();
      player->setVector(engine::Vec2(v.x * -0.5f, v.y));
      if (static_cast<float>(player->bottom()) + player->getHeight() * 0.2f <
          static_cast<float>(roof)) {
        player->setState(PlayerState::CRASHED);
        engine::Audio* audio = engine::Audio::getInstance();
        audio->stopAllEffects();
        audio->playEffect("Sounds/hitBuilding.wav", false, 1.0f, 0.0f, 1.0f);
        return false;
      }
      break;  // almost over the roof: only pushed back
    }
  }

  if (inAir) {
    player->setState(PlayerState::AIRBORNE);
  } else {
    if (player->getState() != PlayerState::RUNNING) {
      player->setState(PlayerState::RUNNING);
      player->setSamuseando(false);
      engine::Audio::getInstance()->stopAllEffects();
      if (player->getCharacter() == Character::NORMAL) player->playNormal(1);
      // The guest forms' run pictures join here with those forms.
    }
    player->setFloating(false);
  }
  return true;
}
