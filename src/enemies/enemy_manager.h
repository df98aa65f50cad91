#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/size.h"
#include "engine/scene/sprite.h"

namespace engine {
class Action;
class Label;
class Node;
}  // namespace engine

class Enemy;
class Player;
class Terrain;

// Owns every enemy of a run: an invisible container (the picture
// "blank.png") in the game's sprite batch whose children are a pool of six
// enemies and 24 glasses sprites (six per type). It draws the type of each
// new enemy from the process-wide bag pattern_lists::_enemiesPatterns, puts
// the enemy at the far end of the farthest roof, scrolls the enemies with the
// world, retires them once they have left the screen (one per frame, the
// oldest only), and settles the runner's encounters with them
// (checkCollision): stomps, attack kills, lost forms and crashes, with the
// floating points labels the game layer lends and the score multiplier.
//
// At most five enemies are active, so the pool entry deployed next (six
// deployments ago) is never still in play. Nothing is allocated during play
// except by a kill: its spin and flight actions, and the copies of the two
// label templates that its points label runs.
class EnemyManager : public engine::Sprite {
 public:
  static constexpr int kPoolSize = 6;
  static constexpr int kTypes = 4;
  static constexpr int kGlassesPerType = 6;
  static constexpr int kMaxActive = 5;

  // checkCollision results besides the number of kills (1 or 2). The plain
  // runner's crash is -(enemy type), -1 to -4.
  static constexpr int kNothing = 0;
  static constexpr int kFormLost = -5;

  // Null if the sprite frame "blank.png" is not in the cache.
  static engine::Ptr<EnemyManager> create();
  ~EnemyManager() override;

  // Set-up: the pool, a shuffle of the type bag, the label templates.
  void initEnemyManager();
  // Six enemies, then six glasses of each type, all children.
  void createPool();

  // --- Accessors (plain: they only read or store).
  virtual bool getStartEnemies() const { return startEnemies; }
  virtual void setStartEnemies(bool value) { startEnemies = value; }
  virtual float getEnemyDeathDuration() const { return enemyDeathDuration; }
  virtual void setEnemyDeathDuration(float seconds) { enemyDeathDuration = seconds; }
  // The points labels lent by the game layer (six); copied in and out.
  virtual std::vector<engine::Label*> getLabelsReference() const { return labelsReference; }
  virtual void setLabelsReference(std::vector<engine::Label*> labels) {
    labelsReference = std::move(labels);
  }

  // The type bag becomes t1 entries of 1, t2 of 2, t3 of 3 and t4 of 4,
  // shuffled, read from its start. Weights must be 0 or more, summing to at
  // least 1.
  void setPatterns(int t1, int t2, int t3, int t4);
  // Puts the next pool enemy on the farthest roof, unless five are active.
  void deployEnemy(Terrain* terrain);
  // Scrolls the standing enemies dx points to the left (a negative dx is
  // ignored) and retires the oldest one if it has left the screen.
  void move(float dx);
  // Once per frame of play, runner not CRASHED: stomp pass, then side pass.
  // Returns the kills of the frame (0-2), kFormLost, or -(type) when the
  // plain runner crashed into an enemy.
  int checkCollision(Player* player);
  // Pauses (true) or resumes every active enemy and its glasses.
  void pauseEnemies(bool on);
  // Back to the pool: every active enemy hidden, still and out of play.
  void reset();
  // End of a death flight: the enemy and its glasses hidden and still, the
  // enemy parked off the screen to the bottom left for retirement.
  void finishAnimation(engine::Node* node);
  // End of a points label's fade: hidden, opaque again. Static: the labels
  // belong to the game layer, and a fade must never call back into a
  // manager that has gone before them.
  static void finishPointsAnimation(engine::Node* node);

  // Read-outs for tests and tools.
  const engine::Size& getScreenSize() const { return screenSize; }
  const std::vector<Enemy*>& getPool() const { return pool; }
  int getPoolIndex() const { return poolIndex; }
  const std::vector<Enemy*>& getActiveEnemies() const { return activeEnemies; }
  int getPatternIndex() const { return patternIndex; }
  // Glasses of type 1-4.
  const std::vector<engine::Sprite*>& getGlassesPool(int type) const;
  int getGlassesIndex(int type) const;
  int getLabelIndex() const { return labelIndex; }
  float getLabelOffsetY() const { return labelOffsetY; }

 protected:
  EnemyManager();

 private:
  // One type's glasses and the next one to use.
  struct GlassesPool {
    std::vector<engine::Sprite*> sprites;  // six children, in creation order
    int32_t glassesIndex = 0;              // next entry; wraps at six
  };

  bool meetsStomp(const Player* player, const Enemy* enemy, float mx) const;
  bool meetsSide(const Player* player, const Enemy* enemy, float mx) const;
  // Kills the enemy from above; the runner bounces unless it is SAMUS.
  void stomp(Player* player, Enemy* enemy);
  // The side contact. A negative result (kFormLost or -(type)) ends the
  // collision at once; otherwise it is the kills it made (0 or 1).
  int sideContact(Player* player, Enemy* enemy, float mx);
  // Whether a side contact hurts the runner in its present form.
  static bool isHurtBySide(const Player* player);
  // The next lent label, cycling through the list.
  engine::Label* nextLabel();
  // Grows or keeps the runner's multiplier (comboUsed) for a kill; returns
  // the kill's multiplier.
  int applyMultiplier(Player* player);
  // Writes "+N" (N = 100 × the multiplier, at least 100) on the label (may be
  // null), shows it at position and starts its rise and fade.
  void showPoints(engine::Label* label, int multiplier, engine::Vec2 position);
  // 0.75 when a float or a RYU jump is pushing the runner faster than its
  // running speed, else 1.
  static float speedFactor(const Player* player);
  // Takes the enemy out of play: actions stopped, hidden, non-collidable,
  // glasses hidden.
  void retire(Enemy* enemy);

  engine::Size screenSize;                      // window size at construction
  std::vector<Enemy*> pool;                     // six children, in creation order
  int32_t poolIndex = 0;                        // next pool entry to deploy
  std::vector<Enemy*> activeEnemies;            // deployed, not yet retired; oldest first
  int32_t patternIndex = 0;                     // cursor into _enemiesPatterns
  std::array<GlassesPool, 4> glassesPools;      // types 1-4
  engine::Ptr<engine::Action> pointsMove;       // label rise: 0.05 × H over 0.5 s
  engine::Ptr<engine::Action> pointsFade;       // label fade over 0.5 s, then finishPointsAnimation
  int32_t labelIndex = 0;                       // next entry of labelsReference
  float labelOffsetY = 0.0f;                    // view correction of the last stomp's label
  bool startEnemies = false;                    // the run has started (nothing consults it)
  float enemyDeathDuration = 0.0f;              // seconds of a death flight
  std::vector<engine::Label*> labelsReference;  // lent by the game layer; not owned
};
