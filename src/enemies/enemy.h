#pragma once

#include <array>
#include <cstdint>

#include "engine/core/ref.h"
#include "player/game_sprite.h"

namespace engine {
class Action;
class Node;
class Sprite;
}  // namespace engine

// A small creature that stands on a roof and waits for the runner. The four
// types (1-4) differ only in their pictures. The enemy manager keeps six of
// them in a pool, puts them on roofs, scrolls and retires them; the enemy
// collision kills them or lets them hurt the runner.
//
// Life cycle (visible / colisionable / muriendo):
//   in the pool                  hidden, false, false
//   on a roof                    shown,  true,  false
//   dying                        shown,  false, true
//   dead, waiting for retirement hidden, false, false
//
// The enemy is anchored at its centre; its edges are in the manager's
// coordinates. The collision box comes from the picture "Enemy2Idle1.png" at
// creation (0.6 of its width, half its height), whatever the type shown later.
class Enemy : public GameSprite {
 public:
  // Null if the sprite frame "Enemy2Idle1.png" is not in the cache.
  static engine::Ptr<Enemy> create();
  ~Enemy() override;

  // Set-up: the collision box, hidden and out of play, the idle loops, the
  // hit spark and its sequence.
  void initEnemy();

  // --- Accessors (plain: they only read or store).
  virtual bool getColisionable() const { return colisionable; }
  virtual void setColisionable(bool value) { colisionable = value; }
  virtual bool getMuriendo() const { return muriendo; }
  virtual void setMuriendo(bool value) { muriendo = value; }
  virtual engine::Sprite* getGlasses() const { return glasses; }
  virtual void setGlasses(engine::Sprite* sprite) { glasses = sprite; }
  virtual int32_t getTipo() const { return tipo; }
  virtual void setTipo(int32_t value) { tipo = value; }

  // Stops the enemy's and the spark's actions, hides the spark, and runs the
  // idle loop of the current type (none for a type outside 1-4).
  void iniciarAnimaciones();
  // Stops the enemy's actions and shows the dead picture of its type (a type
  // outside 1-4 keeps the picture it has).
  void iniciarMorir();
  // Shows the hit spark for 0.2 s: above the enemy for a stomp (kind 1), at
  // its left side for any other kind.
  void playHit(int kind);
  // End of the spark: hides it.
  void finishHit(engine::Node* node);

  // --- Edges in the manager's coordinates, truncated toward zero.
  int left() const { return static_cast<int>(getPositionX() - width / 2); }
  int right() const { return static_cast<int>(getPositionX() + width / 2); }
  int top() const { return static_cast<int>(getPositionY() + height / 2); }
  int bottom() const { return static_cast<int>(getPositionY() - height / 2); }

  // Read-out for tests and tools.
  engine::Sprite* getHitSprite() const { return hitSprite; }

 protected:
  Enemy();

  // Idle loops of types 1-4 ("Enemy1" ... "Enemy4"), retained.
  std::array<engine::Ptr<engine::Action>, 4> idleAnimations;
  engine::Sprite* hitSprite = nullptr;       // child at z 2; hidden when not in use
  engine::Ptr<engine::Action> hitAnimation;  // the "Hit" spark, once, 0.2 s
  engine::Ptr<engine::Action> hitSequence;   // hitAnimation, then finishHit; retained
  bool colisionable = false;                 // takes part in the enemy collision
  bool muriendo = false;                     // playing its death; not scrolled
  engine::Sprite* glasses = nullptr;         // owned by the manager; may be null
  int32_t tipo = 0;                          // 1-4
};
