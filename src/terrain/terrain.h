#pragma once

#include <utility>
#include <vector>

#include "engine/core/rect.h"
#include "engine/core/ref.h"
#include "engine/core/size.h"
#include "engine/core/vec2.h"
#include "engine/scene/sprite.h"

namespace engine {
class Action;
class Label;
class Node;
}  // namespace engine

class Block;
class Coin;
class Player;
class PowerUp;

// The playing field: a row of blocks laid edge to edge, the coins over them
// and at most one power-up, scrolled left by the runner's speed. The block
// that leaves the screen on the left is generated anew at the right end, and
// the row is kept at least 1.5 window widths wide. New coins and power-ups
// come with the last block of the row, beyond the right edge; they keep
// their place on screen when the row recycles and leave, one of each per
// frame, once wholly past the left edge.
//
// Until setStartTerrain(true) the terrain generates a flat stretch (look 1,
// 2 rows high, 2 or 3 columns wide, no gaps); after it, pieces follow the
// process-wide pattern lists (terrain/patterns.h): groups of buildings, a
// gap after each group, heights at most one row above the previous
// building, looks in a fixed cycle, and gaps that may widen once the run has
// scrolled far enough.
//
// The terrain's y stays 0 and its anchor is (0, 0): a child's screen x is the
// terrain's x plus the child's local x. Everything runs on the main thread,
// from the game layer's set-up and per-frame step; nothing is allocated
// after set-up.
class Terrain : public engine::Sprite {
 public:
  static constexpr int kBlockPoolSize = 20;
  static constexpr int kCoinPoolSize = 50;
  static constexpr int kMaxCoinsPlaced = 40;  // coins in `coins` at most
  static constexpr int kPowerUpPoolSize = 6;
  static constexpr size_t kPointsLabels = 6;  // coin labels the game layer lends

  // A terrain showing "blank.png", set up with its flat stretch; null on
  // failure.
  static engine::Ptr<Terrain> create();
  ~Terrain() override;

  virtual bool getStartTerrain() const { return startTerrain; }
  virtual void setStartTerrain(bool value) { startTerrain = value; }
  // The coin points labels the game layer lends (six); copied in and out.
  virtual std::vector<engine::Label*> getLabelsReference() const { return labelsReference; }
  virtual void setLabelsReference(std::vector<engine::Label*> labels) {
    labelsReference = std::move(labels);
  }

  // Set-up: the coin and power-up pools, the 20 blocks, the shuffles, the
  // points-label actions, the first row.
  void initTerrain();
  // Scrolls dx points to the left (a negative dx is ignored), widens the
  // gaps with the distance, recycles at most one block per call. The
  // distance is kept for the wall test of checkCollision.
  void move(float dx);
  // Back to a flat row at x 0, items cleared. Pattern cursors, the group
  // count and a pending gap are kept.
  void reset();
  // Appends pool blocks, each newly generated, while width is below
  // 1.5 window widths, then lays out the row.
  void addBlocks(int width);
  // Places the row edge to edge from local x 0, then the coins of its last
  // block.
  void distributeBlocks();
  // Generates the next piece of terrain into block.
  void initBlock(Block* block);
  // Sum of the row's widths, each partial sum truncated to an int.
  float getWidth() const;
  // The row, left to right. A reference, not a copy: the readers (the enemy
  // manager) only search it, and a copy would allocate in play.
  const std::vector<Block*>& getBlocks() const { return blocks; }
  // Pauses (true) or resumes the actions of the coins and power-ups in
  // play. Blocks run no actions.
  void pauseTerrain(bool pause);

  // Level refills of the pattern lists, counts per value (see Terrain's
  // note above). Each resets only its own cursor.
  void setPatternsBlocks(int groupsOf1, int groupsOf2, int groupsOf3, int groupsOf4, int groupsOf5);
  void setPatternsWidths(int width2, int width3, int width4);
  void setPatternsHeights(int sameHeight, int height1, int height2, int height3, int height4);
  void setPatternsCoins(int coins0, int coins1, int coins2, int coins3);
  void setPatternsPowerUps(int mario, int kirby, int sonic, int ryu, int samus);

  // The runner against the roofs and walls: lands it on a roof it is about
  // to sink through, pushes it back out of a wall, and crashes it when the
  // wall's roof line is more than a fifth of its height above its feet.
  // A wall is swept over the distance the runner has advanced along the row
  // since the last check (the last move() and the runner's last walk), so
  // that no frame, however long or fast, carries the runner through it.
  // Returns false when the runner has just crashed; true otherwise (also
  // when it had crashed before).
  bool checkCollision(Player* player);

  // --- Coins.
  // The 50 coins, children of the terrain; coinWidth from the last one.
  void createCoinsPool();
  // Places the coin row for a newly laid-out block (the last of the row):
  // nothing before the run starts; otherwise one pattern entry decides. A
  // gap continues the last row over a building, if there is one. At most
  // 40 coins are placed at once.
  void positionCoins(Block* block);
  // The runner collects at most one coin per frame: the coin hides, a
  // points label rises from it. Returns the coins collected, 0 or 1.
  int checkCoinsCollision(Player* player);
  // End of a points label's rise: hidden, fully opaque again.
  void finishPointsAnimation(engine::Node* node);

  // --- Power-ups.
  // The 6 power-ups, children of the terrain.
  void createPowerUpPool();
  // Puts a power-up of a kind other than the runner's form over the last
  // block of the row, unless one is in play (picked up or not). When the
  // kind list holds no other kind, nothing is deployed this time.
  void deployPowerUp(Player* player);
  // A pickup transforms the runner (and stops its fall); true when one
  // happened this frame.
  bool checkPowerUpCollision(Player* player);

  // Read-outs for tests and tools.
  const std::vector<Coin*>& getCoinPool() const { return coinPool; }
  int getCoinPoolIndex() const { return coinPoolIndex; }
  const std::vector<Coin*>& getCoins() const { return coins; }
  float getCoinWidth() const { return coinWidth; }
  int getLastCoinRow() const { return lastCoinRow; }
  float getCoinRowY() const { return coinRowY; }
  int getLabelIndex() const { return labelIndex; }
  float getLabelOffsetY() const { return labelOffsetY; }
  const std::vector<PowerUp*>& getPowerUpPool() const { return powerUpPool; }
  int getPowerUpPoolIndex() const { return powerUpPoolIndex; }
  const std::vector<PowerUp*>& getPowerUps() const { return powerUps; }
  const std::vector<Block*>& getBlockPool() const { return blockPool; }
  int getBlockPoolIndex() const { return blockPoolIndex; }
  int getLastHeight() const { return lastHeight; }
  int getCurrentType() const { return currentType; }
  int getMinTerrainWidth() const { return minTerrainWidth; }
  bool getGapNext() const { return gapNext; }
  int getBlocksInGroup() const { return blocksInGroup; }
  int getBlockPatternIndex() const { return blockPatternIndex; }
  int getBlockWidthsIndex() const { return blockWidthsIndex; }
  int getBlockHeightsIndex() const { return blockHeightsIndex; }
  int getBlockTypesIndex() const { return blockTypesIndex; }
  int getCoinsPatternsIndex() const { return coinsPatternsIndex; }
  int getPowerUpPatternsIndex() const { return powerUpPatternsIndex; }
  float getScrolledDistance() const { return scrolledDistance; }
  int getMaxGapWidth() const { return maxGapWidth; }
  float getLastScroll() const { return lastScroll; }

 protected:
  Terrain();

  std::vector<Block*> blockPool;  // all 20 blocks, children, in creation order
  int blockPoolIndex = 0;         // next pool entry; wraps from 20 to 0
  std::vector<Block*> blocks;     // the row, left to right
  int lastHeight = 0;             // rows of the last building generated
  int currentType = 0;            // look 1-4 of the current group; 0 = take the next look
  int minTerrainWidth = 0;        // (int)(1.5 × window width)
  bool gapNext = false;           // the next piece is a gap
  engine::Size screenSize;        // window size at construction
  int blockPatternIndex = 0;      // cursor into _blockPattern
  int blocksInGroup = 1;          // 1 + buildings since the last gap
  int blockWidthsIndex = 0;       // cursor into _blockWidths
  int blockHeightsIndex = 0;      // cursor into _blockHeights
  int blockTypesIndex = 0;        // cursor into _blockTypes
  int coinsPatternsIndex = 0;     // cursor into _coinsPatterns
  int powerUpPatternsIndex = 0;   // cursor into _powerUpPatterns
  int gapIncreaseDistance = 0;    // points scrolled before gaps may widen (5000)
  float scrolledDistance = 0.0f;  // points since the last widening
  int maxGapWidth = 2;            // divisor of the gap-width draw, 2 to 4
  // Power-ups and coins: children of the terrain, filled by their pools.
  std::vector<PowerUp*> powerUpPool;  // all 6, children, in creation order
  int powerUpPoolIndex = 0;           // next pool entry; wraps from 6 to 0
  std::vector<PowerUp*> powerUps;     // in play (picked up or not), oldest first; at most 1
  std::vector<Coin*> coinPool;        // all 50, children, in creation order
  int coinPoolIndex = 0;              // next pool entry; wraps from 50 to 0
  std::vector<Coin*> coins;           // placed and not yet scrolled away, oldest first; at most 40
  float coinWidth = 0.0f;             // points: the last pool coin's width
  int lastCoinRow = 2;                // 2 = the last explicit row was low, 3 = high
  float coinRowY = 0.0f;              // y of the last coin row over a building; 0 = none
  engine::Ptr<engine::Action> pointsMove;  // points label rise
  engine::Ptr<engine::Action> pointsFade;  // points label fade
  int labelIndex = 0;                      // next label of labelsReference; wraps at its size
  float labelOffsetY = 0.0f;               // vertical correction of the last label placed
  bool startTerrain = false;               // generate from the patterns (true) or the flat stretch
  float lastScroll =
      0.0f;  // points the last move() scrolled; 0 for a negative dx and after reset()
  std::vector<engine::Label*> labelsReference;  // lent by the game layer

 private:
  // pointsMove and pointsFade, and a rise per label slot.
  void createPointsActions();
  void addPointsRise();
  // Every item in play moves dx points to the left (local coordinates).
  void shiftItems(float dx);
  // The item lies wholly left of the screen.
  bool isLeftOfScreen(const engine::Sprite* item) const;
  // The oldest power-up and the oldest coin, once off the screen, leave.
  void retireOffscreenItems();
  static void pauseItem(engine::Node* item, bool pause);
  // The run animation of the runner's form, restarted on landing.
  static void playRunPictures(Player* player);
  // Sets coinRowY (and lastCoinRow) over a building for a pattern 1-3.
  void chooseCoinRow(const Block* building, int pattern);
  // The runner's part that picks things up, in the terrain's parent space.
  static engine::Rect pickupBox(const Player* player);
  // The label over a collected coin: text, place and rise.
  void showCoinLabel(const Player* player, const Coin* coin);
  // _powerUpPatterns holds a kind other than the given character.
  static bool offersOtherKind(int character);
  // Centre of a new power-up over the last block of the row.
  engine::Vec2 powerUpPlace() const;
  // The char operation of a power-up kind 1-5; other kinds do nothing.
  static void transformRunner(Player* player, int kind);

  // Per label slot, the rise it runs: copies of pointsMove and pointsFade at
  // the same time, made ahead so that a pickup allocates nothing; six from
  // set-up on.
  std::vector<engine::Ptr<engine::Action>> pointsRises;
};
