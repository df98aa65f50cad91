#include "terrain/terrain.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/actions/action.h"
#include "engine/actions/call_func_n.h"
#include "engine/actions/fade_to.h"
#include "engine/actions/move_by.h"
#include "engine/actions/sequence.h"
#include "engine/actions/spawn.h"
#include "engine/assets/sprite_frame.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/assets/texture2d.h"
#include "engine/core/assert.h"
#include "engine/runtime/director.h"
#include "engine/scene/label.h"
#include "engine/services/audio.h"
#include "player/player.h"
#include "terrain/block.h"
#include "terrain/coin.h"
#include "terrain/patterns.h"
#include "terrain/power_up.h"

using pattern_lists::_blockHeights;
using pattern_lists::_blockPattern;
using pattern_lists::_blockTypes;
using pattern_lists::_blockWidths;
using pattern_lists::_coinsPatterns;
using pattern_lists::_powerUpPatterns;

namespace {

// Made once: the names are too long for a string's own buffer, and a pickup
// or a crash must not allocate.
const std::string kTakeCoinSound = "Sounds/take_coin.wav";
const std::string kTransformSound = "Sounds/transform.wav";
const std::string kHitBuildingSound = "Sounds/hitBuilding.wav";

}  // namespace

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
  // The coins and power-ups are added first, so that the blocks, added after
  // them at the same depth, draw over them.
  createCoinsPool();
  createPowerUpPool();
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

  createPointsActions();
  addBlocks(0);
}

void Terrain::createPointsActions() {
  pointsMove = engine::MoveBy::create(0.5, engine::Vec2(0.0f, screenSize.height * 0.05f));
  pointsFade = engine::Sequence::create(
      {engine::FadeTo::create(0.5, 0),
       engine::CallFuncN::create([this](engine::Node* node) { finishPointsAnimation(node); })});
  // One rise per label, made now so that a pickup in play allocates
  // nothing.
  pointsRises.reserve(kPointsLabels);
  while (pointsRises.size() < kPointsLabels) addPointsRise();
}

void Terrain::addPointsRise() {
  // A copy of each, at the same time: one action, so that a label takes a
  // single slot in the action manager.
  using engine::FiniteTimeAction;
  pointsRises.push_back(
      engine::Spawn::create({engine::actionCast<FiniteTimeAction>(pointsMove->clone()).get(),
                             engine::actionCast<FiniteTimeAction>(pointsFade->clone()).get()}));
}

void Terrain::createCoinsPool() {
  coinPoolIndex = 0;
  coinPool.reserve(kCoinPoolSize);
  coins.reserve(kCoinPoolSize);
  for (int i = 0; i < kCoinPoolSize; ++i) {
    engine::Ptr<Coin> coin = Coin::create();
    addChild(coin);
    coinPool.push_back(coin.get());
  }
  coinWidth = coinPool.back()->getWidth();
}

void Terrain::createPowerUpPool() {
  powerUpPoolIndex = 0;
  powerUpPool.reserve(kPowerUpPoolSize);
  powerUps.reserve(kPowerUpPoolSize);
  for (int i = 0; i < kPowerUpPoolSize; ++i) {
    engine::Ptr<PowerUp> powerUp = PowerUp::create();
    addChild(powerUp);
    powerUpPool.push_back(powerUp.get());
  }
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
  positionCoins(blocks.back());
}

float Terrain::getWidth() const {
  int width = 0;
  for (const Block* block : blocks) {
    width = static_cast<int>(static_cast<float>(width) + block->getWidth());
  }
  return static_cast<float>(width);
}

void Terrain::move(float dx) {
  lastScroll = dx > 0.0f ? dx : 0.0f;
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
    shiftItems(fw);
    const int rest = static_cast<int>(getWidth() - fw - blocks.front()->getWidth());
    initBlock(first);
    addBlocks(rest);
  }
  retireOffscreenItems();
}

void Terrain::shiftItems(float dx) {
  for (auto it = powerUps.rbegin(); it != powerUps.rend(); ++it) {
    (*it)->setPositionX((*it)->getPositionX() - dx);
  }
  for (auto it = coins.rbegin(); it != coins.rend(); ++it) {
    (*it)->setPositionX((*it)->getPositionX() - dx);
  }
}

bool Terrain::isLeftOfScreen(const engine::Sprite* item) const {
  return getPositionX() + item->getPositionX() + item->getBoundingBox().size.width < 0.0f;
}

void Terrain::retireOffscreenItems() {
  // Only the oldest of each list is looked at: they leave one per frame, in
  // the order they came.
  if (!powerUps.empty() && isLeftOfScreen(powerUps.front())) {
    PowerUp* powerUp = powerUps.front();
    powerUp->stopAllActions();
    powerUp->setVisible(false);
    powerUps.erase(powerUps.begin());
  }
  if (!coins.empty() && isLeftOfScreen(coins.front())) {
    coins.front()->setVisible(false);
    coins.erase(coins.begin());
  }
}

void Terrain::reset() {
  lastScroll = 0.0f;
  while (!powerUps.empty()) {
    PowerUp* powerUp = powerUps.back();
    powerUp->stopAllActions();
    powerUp->setVisible(false);
    powerUps.pop_back();
  }
  while (!coins.empty()) {
    coins.back()->setVisible(false);
    coins.pop_back();
  }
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

void Terrain::pauseTerrain(bool pause) {
  // Blocks run no actions.
  for (auto it = powerUps.rbegin(); it != powerUps.rend(); ++it) pauseItem(*it, pause);
  for (auto it = coins.rbegin(); it != coins.rend(); ++it) pauseItem(*it, pause);
}

void Terrain::pauseItem(engine::Node* item, bool pause) {
  if (pause) {
    item->pause();
  } else {
    item->resume();
  }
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
  // straddles while overlapping it vertically, now or next. The wall is
  // swept: one that has crossed the runner's right edge since the last
  // check (the row's scroll of this frame and the runner's own walk back to
  // its line) counts even when it is already past the runner's left edge,
  // as it is after a frame that moves the row further than the runner is
  // wide (a fast dash, a long frame); otherwise the runner would end up
  // inside the building. The whole-point edge may lie up to a point beyond
  // the runner's true edge (left of the origin it truncates upwards), so a
  // wall that was within a point of it counts as not yet crossed.
  const float advance = lastScroll + player->getLastWalk();
  const float right = static_cast<float>(player->right());
  const float left = static_cast<float>(player->left());
  for (Block* block : blocks) {
    if (block->getType() == 0) continue;
    const int roof = block->top();
    const int base = block->bottom();
    const bool overlapsNow = player->bottom() < roof && player->top() > base;
    const bool overlapsNext = player->next_bottom() < roof && player->next_top() > base;
    const float wall = tx + block->getPositionX();
    const bool straddles = right >= wall && (left < wall || right - advance < wall + 1.0f);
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
        audio->playEffect(kHitBuildingSound, false, 1.0f, 0.0f, 1.0f);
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
      playRunPictures(player);
    }
    player->setFloating(false);
  }
  return true;
}

void Terrain::playRunPictures(Player* player) {
  switch (player->getCharacter()) {
    case Character::NORMAL:
      player->playNormal(1);
      break;
    case Character::MARIO:
      player->playMario(1);
      break;
    case Character::KIRBY:
      player->playKirby(1);
      break;
    case Character::SONIC:
      player->playSonic(1);
      break;
    case Character::RYU:
      player->playRyu(1);
      break;
    case Character::SAMUS:
      player->playSamus(1);
      break;
  }
}

// --- Coins.

void Terrain::positionCoins(Block* block) {
  // The flat stretch before the start carries no coins and draws no pattern.
  if (!startTerrain) return;
  const int p = pattern_lists::next(_coinsPatterns, coinsPatternsIndex);
  if (p == 0) {
    coinRowY = 0.0f;
    return;
  }
  const bool gap = block->getType() == 0;
  const int n = static_cast<int>(block->getWidth() / (2.0f * coinWidth));
  for (int i = 0; i < n; ++i) {
    if (static_cast<int>(coins.size()) >= kMaxCoinsPlaced) continue;
    Coin* coin = coinPool[static_cast<size_t>(coinPoolIndex)];
    coinPoolIndex = (coinPoolIndex + 1) % kCoinPoolSize;
    if (gap) {
      // A gap only continues a row laid over a building.
      if (coinRowY == 0.0f) return;
    } else {
      chooseCoinRow(block, p);
    }
    coin->setPosition(block->getPositionX() + 2.0f * coinWidth * static_cast<float>(i), coinRowY);
    coin->setVisible(true);
    coin->iniciarAnimaciones();
    coins.push_back(coin);
  }
}

void Terrain::chooseCoinRow(const Block* building, int pattern) {
  const float roof = building->getPositionY();
  const float tile = static_cast<float>(building->getTileHeight());
  const float low = roof + 0.4f * tile;
  const float high = roof + 1.4f * tile;
  switch (pattern) {
    case 1:  // the height of the last explicit row
      coinRowY = lastCoinRow == 2 ? low : high;
      break;
    case 2:
      coinRowY = low;
      lastCoinRow = 2;
      break;
    case 3:
      coinRowY = high;
      lastCoinRow = 3;
      break;
    default:
      break;
  }
}

engine::Rect Terrain::pickupBox(const Player* player) {
  const engine::Rect box = player->getBoundingBox();
  const float w = box.size.width;
  const float h = box.size.height;
  // A floating SONIC is curled up: only the lower half of its picture counts.
  const bool curled = player->getCharacter() == Character::SONIC && player->getFloating();
  return engine::Rect(box.origin.x + 0.25f * w, box.origin.y, 0.5f * w, (curled ? 0.5f : 0.9f) * h);
}

int Terrain::checkCoinsCollision(Player* player) {
  if (player->getState() == PlayerState::CRASHED) return 0;
  const engine::Rect runner = pickupBox(player);
  const engine::Vec2 origin = getPosition();
  for (Coin* coin : coins) {
    if (!coin->isVisible()) continue;  // already collected
    const engine::Size size = coin->getBoundingBox().size;
    const engine::Rect box(origin.x + coin->getPositionX(), origin.y + coin->getPositionY(),
                           size.width, size.height);
    if (!runner.intersectsRect(box)) continue;
    coin->stopAllActions();
    coin->setVisible(false);  // stays in `coins` until it scrolls away
    engine::Audio::getInstance()->playEffect(kTakeCoinSound, false, 1.0f, 0.0f, 1.0f);
    showCoinLabel(player, coin);
    return 1;  // one coin per frame
  }
  return 0;
}

void Terrain::showCoinLabel(const Player* player, const Coin* coin) {
  // Without labels the coin still counts; it just shows no points.
  if (labelsReference.empty()) return;
  if (labelIndex < 0 || static_cast<size_t>(labelIndex) >= labelsReference.size()) labelIndex = 0;
  const size_t slot = static_cast<size_t>(labelIndex);
  engine::Label* label = labelsReference[slot];
  labelIndex = static_cast<int>((slot + 1) % labelsReference.size());

  // A runner high on the screen would hide a label placed at the coin: the
  // label comes down by 0.8 of the runner's height above 60 % of the window.
  labelOffsetY = (screenSize.height * 0.6f - player->getNextPosition().y) * 0.8f;
  const float x = getPositionX() + coin->getPositionX();
  const float y = coin->getPositionY() + (labelOffsetY < 0.0f ? labelOffsetY : 0.0f);
  label->setPosition(x, y);

  const int multiplier = player->getComboUsed();
  char text[16];
  std::snprintf(text, sizeof text, "+%i", multiplier < 2 ? 10 : multiplier * 10);
  label->setString(text);
  label->setVisible(true);

  // The rise kept for this label slot (restarted if it is still under way);
  // a longer list than the game layer's six gets its rises on first use.
  while (pointsRises.size() <= slot) addPointsRise();
  label->runAction(pointsRises[slot].get());
}

void Terrain::finishPointsAnimation(engine::Node* node) {
  node->setVisible(false);
  node->setOpacity(255);
}

// --- Power-ups.

bool Terrain::offersOtherKind(int character) {
  for (int kind : _powerUpPatterns) {
    if (kind != character) return true;
  }
  return false;
}

void Terrain::deployPowerUp(Player* player) {
  if (!powerUps.empty()) return;
  const int c = static_cast<int>(player->getCharacter());
  // A list holding only the runner's own form would never yield a kind:
  // then no power-up comes this period, and no entry is consumed.
  if (!offersOtherKind(c)) return;
  int k = pattern_lists::next(_powerUpPatterns, powerUpPatternsIndex);
  while (k == c) k = pattern_lists::next(_powerUpPatterns, powerUpPatternsIndex);

  PowerUp* powerUp = powerUpPool[static_cast<size_t>(powerUpPoolIndex)];
  powerUpPoolIndex = (powerUpPoolIndex + 1) % kPowerUpPoolSize;
  powerUp->setPosition(powerUpPlace());
  powerUp->setPowerUp(k);
  powerUp->setVisible(true);
  powerUps.push_back(powerUp);
}

engine::Vec2 Terrain::powerUpPlace() const {
  const Block* last = blocks.back();
  const float x = last->getPositionX() + last->getWidth() * 0.5f;
  const float tile = static_cast<float>(last->getTileHeight());
  if (last->getType() != 0) return engine::Vec2(x, last->getPositionY() + tile * 1.4f);
  // Over a gap: 1.4 tiles above the building before it.
  const float y0 = blocks.size() > 1 ? blocks[blocks.size() - 2]->getPositionY() : 0.0f;
  if (y0 == 0.0f) return engine::Vec2(x, 5.0f * tile);
  return engine::Vec2(x, y0 + tile * 1.4f);
}

bool Terrain::checkPowerUpCollision(Player* player) {
  if (player->getState() == PlayerState::CRASHED) return false;
  const engine::Rect runner = pickupBox(player);
  const engine::Vec2 origin = getPosition();
  for (PowerUp* powerUp : powerUps) {
    if (!powerUp->isVisible()) continue;  // already picked up
    const engine::Rect b = powerUp->getBoundingBox();
    const engine::Rect box(origin.x + b.origin.x + 0.1f * b.size.width,
                           origin.y + b.origin.y + 0.25f * b.size.height, 0.8f * b.size.width,
                           0.75f * b.size.height);
    if (!runner.intersectsRect(box)) continue;
    powerUp->stopAllActions();
    powerUp->setVisible(false);  // stays in `powerUps` until it scrolls away
    const int k = powerUp->getType();
    engine::Audio* audio = engine::Audio::getInstance();
    audio->stopAllEffects();
    audio->playEffect(kTransformSound, false, 1.0f, 0.0f, 1.0f);
    // A fall ends at the pickup; a rise keeps its speed.
    const engine::Vec2 v = player->getVector();
    if (v.y < 0.0f) player->setVector(engine::Vec2(v.x, 0.0f));
    transformRunner(player, k);
    return true;
  }
  return false;
}

void Terrain::transformRunner(Player* player, int kind) {
  switch (kind) {
    case 1:
      player->charMario(2);
      break;
    case 2:
      player->charKirby(2);
      break;
    case 3:
      player->charSonic(2);
      break;
    case 4:
      player->charRyu(2);
      break;
    case 5:
      player->charSamus(2);
      break;
    default:
      break;
  }
}
