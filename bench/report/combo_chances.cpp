#include "combo_chances.h"

#include <cmath>

#include "app/scene_router.h"
#include "enemies/enemy.h"
#include "enemies/enemy_manager.h"
#include "engine/runtime/director.h"
#include "game/game_layer.h"
#include "game_session.h"
#include "player/player.h"

ComboChances::ComboChances(GameSession& session) : session_(session), bot_(Autoplay::Options{}) {}

bool ComboChances::measure(int frames, Result& out) {
  out = Result{};
  const bool up = session_.stepUntil(
      [] {
        return SceneRouter::runningGameLayer() != nullptr &&
               !engine::Director::getInstance()->isInTransition();
      },
      60 * 60);
  if (!up) return false;
  for (int i = 0; i < frames; ++i) {
    GameLayer* layer = SceneRouter::runningGameLayer();
    if (layer == nullptr) return false;
    turn(*layer, out);
  }
  return true;
}

void ComboChances::turn(GameLayer& layer, Result& out) {
  const bool wasPlaying = layer.isGamePlay();
  bot_.beforeFrame(input_);
  session_.step();
  if (wasPlaying && !layer.isGamePlay()) ++out.runs;
  if (!layer.isGamePlay()) {
    lastPlaced_ = nullptr;
    activeBefore_ = 0;
    return;
  }
  const size_t level = static_cast<size_t>(std::max(layer.getLevelIndex(), 0));
  if (out.levels.size() <= level) out.levels.resize(level + 1);
  Level& tally = out.levels[level];
  tally.playSeconds += GameSession::kFrame;

  // A placement appends to the active list.
  const std::vector<Enemy*>& active = layer.getEnemyManager()->getActiveEnemies();
  if (active.size() > activeBefore_ && !active.empty()) {
    const Enemy* placed = active.back();
    ++tally.deployed;
    if (lastPlaced_ != nullptr && lastPlaced_ != placed && lastPlaced_->isVisible() &&
        !lastPlaced_->getMuriendo() && withinOneBounce(layer, *lastPlaced_, *placed)) {
      ++tally.chances;
    }
    lastPlaced_ = placed;
  }
  activeBefore_ = active.size();

  // Kills: the chain grows; a shown combo is one of two or more.
  const int32_t combo = layer.getCombo();
  if (combo > comboBefore_) out.stomps += static_cast<uint64_t>(combo - comboBefore_);
  comboBefore_ = combo;
  const int32_t shown = layer.getLastComboShown();
  if (shown >= 2 && shown != comboShownBefore_ && comboShownBefore_ < 2) ++out.combos;
  comboShownBefore_ = shown;
}

bool ComboChances::withinOneBounce(const GameLayer& layer, const Enemy& first,
                                   const Enemy& second) {
  const Player& runner = *layer.getPlayer();
  // Per frame at 60 frames a second: the bounce's upward speed (its least),
  // gravity and the forward speed, which is the scroll speed.
  const double rise = 1.15 * runner.getJumpForce();
  const double gravity = runner.getGravity();
  const double forward = runner.getCurrentVectorX();
  const double dx = second.getPositionX() - first.getPositionX();
  const double dy = second.getPositionY() - first.getPositionY();
  // Enemies one collision width apart or less are stomped by one landing.
  if (std::fabs(dx) <= first.getContentSize().width * 0.5) return true;
  if (dx < 0 || rise * rise < 2.0 * gravity * dy) return false;
  // Frames until the bounce comes back down to the second enemy's top.
  const double frames = (rise + std::sqrt(rise * rise - 2.0 * gravity * dy)) / gravity;
  return dx <= forward * frames;
}
