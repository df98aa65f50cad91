#pragma once

#include <array>
#include <vector>

#include "engine/assets/sprite_frame.h"
#include "engine/core/ref.h"
#include "engine/core/size.h"
#include "player/game_sprite.h"

namespace engine {
class Sprite;
}

// One slot of the row of rooftops: a building (roof pieces over a wall of
// square tiles reaching below the bottom of the screen) or a gap.
//
// The terrain makes 20 blocks once and lays each out again with setupBlock()
// whenever it needs a new piece. Coordinates are the terrain's. The node's
// position is the left end of the roof line; its anchor is (0, 0), so its
// local origin is exactly its position and the children hang below it at
// negative local y. width is columns × tileWidth; height is the y of the roof
// line, (rows + 0.49) × tileHeight.
class Block : public GameSprite {
 public:
  static constexpr int kColumns = 5;  // most columns drawn
  static constexpr int kRows = 4;     // most wall rows drawn

  // A hidden block showing "blank.png", children built; null on failure.
  static engine::Ptr<Block> create();
  ~Block() override;

  // Takes the eight looks from the sprite-frame cache and builds the 5 roof
  // pieces and the 20 wall tiles.
  void initBlock();
  // Lays the block out: columns wide, rows high (0 still shows the top wall
  // row), look type 1-4, or a hidden gap for type 0. Draws one lrand48 value
  // for the roof look, gaps included. Leaves the x position alone.
  void setupBlock(int columns, int rows, int type);

  virtual int getType() const { return type; }
  virtual void setType(int value) { type = value; }
  virtual int getTileHeight() const { return tileHeight; }
  // Edges in terrain coordinates, truncated toward zero.
  virtual int left() const;
  virtual int right() const;
  virtual int top() const;  // the roof line
  virtual int bottom() const { return 0; }

  // Read-outs for tests and tools.
  int getTileWidth() const { return tileWidth; }
  // Column by column: column 0 rows 0-3, then column 1, ...
  const std::vector<engine::Sprite*>& getTiles() const { return tiles; }
  const std::vector<engine::Sprite*>& getRoofs() const { return roofs; }

 protected:
  Block();

  engine::Size windowSize;                                         // at construction
  std::vector<engine::Sprite*> tiles;                              // 20 wall tiles, children
  std::vector<engine::Sprite*> roofs;                              // 5 roof pieces, children
  std::array<engine::Ptr<engine::SpriteFrame>, 4> buildingFrames;  // "building_1.png" ...
  std::array<engine::Ptr<engine::SpriteFrame>, 4> roofFrames;      // "roof_1.png" ...
  int tileWidth = 0;   // points: (int)(window height × 1.3333334 / 8)
  int type = 0;        // 0 gap, 1-4 building look
  int tileHeight = 0;  // points: (int)(window height / 6)
};
