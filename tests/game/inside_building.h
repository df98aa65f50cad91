#pragma once

#include "player/player.h"
#include "terrain/block.h"
#include "terrain/terrain.h"

namespace game::testing {

// The runner's box overlaps a building's body (from its foot to its roof
// line) by more than a point each way: it has got inside, where it can
// neither land nor be stopped. The terrain and the runner share a parent.
inline bool insideABuilding(const Terrain& terrain, const Player& runner) {
  const float tx = terrain.getPositionX();
  for (const Block* block : terrain.getBlocks()) {
    if (block->getType() == 0) continue;
    const float wall = tx + block->getPositionX();
    if (static_cast<float>(runner.right()) > wall + 1.0f &&
        static_cast<float>(runner.left()) < wall + block->getWidth() - 1.0f &&
        runner.bottom() < block->top() - 1 && runner.top() > block->bottom() + 1) {
      return true;
    }
  }
  return false;
}

}  // namespace game::testing
