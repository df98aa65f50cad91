#include "rooftop_bot.h"

#include "enemies/enemy.h"
#include "enemies/enemy_manager.h"
#include "engine/backend/headless/headless_backend.h"
#include "engine/scene/menu.h"
#include "game/game_layer.h"
#include "player/player.h"
#include "terrain/block.h"
#include "terrain/terrain.h"

namespace {
// A held touch stops pushing after about nine frames; hold a little longer.
constexpr int kHoldFrames = 12;
// Jump when the roof ends within this many frames at the current speed: early
// enough to clear a building one storey higher.
constexpr float kLeadFrames = 20.0f;
constexpr float kEnemyLeadFactor = 3.0f;
}  // namespace

RooftopBot::RooftopBot(engine::HeadlessBackend& backend, engine::Vec2 touchAt)
    : backend_(backend), touchAt_(touchAt) {}

float RooftopBot::roofLeftAhead(GameLayer& game) {
  Player* player = game.getPlayer();
  Terrain* terrain = game.getTerrain();
  const float tx = terrain->getPositionX();
  const float front = static_cast<float>(player->right());
  const float middle = player->getPositionX();
  for (Block* block : terrain->getBlocks()) {
    if (block->getType() == 0) continue;
    const float left = tx + static_cast<float>(block->left());
    const float right = tx + static_cast<float>(block->right());
    if (middle >= left && middle <= right) return right - front;
  }
  return -1.0f;
}

float RooftopBot::enemyAhead(GameLayer& game) {
  Player* player = game.getPlayer();
  EnemyManager* enemies = game.getEnemyManager();
  const float mx = enemies->getPositionX();
  const float front = static_cast<float>(player->right());
  float nearest = -1.0f;
  for (Enemy* enemy : enemies->getActiveEnemies()) {
    if (!enemy->getColisionable()) continue;
    const float gap = mx + static_cast<float>(enemy->left()) - front;
    if (gap >= 0.0f && (nearest < 0.0f || gap < nearest)) nearest = gap;
  }
  return nearest;
}

void RooftopBot::act(GameLayer& game) {
  if (game.getState() == GameState::GAME_OVER) {
    if (game.getGameOverMenu()->isVisible()) {
      game.goToReset(nullptr);
      ++replays_;
    }
    return;
  }
  if (touching_) {
    if (--holdFrames_ <= 0) {
      backend_.touchUp(1, touchAt_);
      touching_ = false;
    }
    return;
  }
  if (!game.isGamePlay() || game.getPaused() || game.getHitStop() > 0.0f) return;
  Player* player = game.getPlayer();
  if (player->getState() != PlayerState::RUNNING) return;
  const float lead = kLeadFrames * player->getVector().x;
  const float ahead = roofLeftAhead(game);
  const float enemy = enemyAhead(game);
  // An enemy is jumped a little earlier, so that the runner comes down on it.
  if ((ahead >= 0.0f && ahead < lead) || (enemy >= 0.0f && enemy < kEnemyLeadFactor * lead)) {
    backend_.touchDown(1, touchAt_);
    touching_ = true;
    holdFrames_ = kHoldFrames;
    ++jumps_;
  }
}
