#pragma once

#include "engine/core/ref.h"
#include "player/game_sprite.h"

namespace engine {
class Action;
}

// A floating pickup that turns the runner into one of the five guest forms.
//
// The terrain makes six once and keeps at most one in play. Its anchor is
// its centre; its width and height are its bounding box. It keeps one
// endless animation per kind from set-up on.
class PowerUp : public GameSprite {
 public:
  // A hidden power-up showing "pup_mario_1.png", set up; null on failure.
  static engine::Ptr<PowerUp> create();
  ~PowerUp() override;

  // Collision box from the picture, anchor (0.5, 0.5), hidden, and the five
  // animations kept, in the order Mario, Kirby, Sonic, Ryu, Samus.
  void initPowerUp();

  // The kind: 1 MARIO, 2 KIRBY, 3 SONIC, 4 RYU, 5 SAMUS (Character values).
  virtual int getType() const { return type; }
  virtual void setType(int value) { type = value; }

  // Takes the kind and runs its animation; a kind outside 1-5 runs nothing.
  // Earlier actions are not stopped here: whoever takes a power-up out of
  // play stops them.
  void setPowerUp(int kind);

  // The kept animation of a kind 1-5, null otherwise; read-out for tests.
  engine::Action* getAnimation(int kind) const;

 protected:
  PowerUp();

  engine::Ptr<engine::Action> marioAnimation;  // endless "PowerUpMario"; owned
  engine::Ptr<engine::Action> kirbyAnimation;  // endless "PowerUpKirby"; owned
  engine::Ptr<engine::Action> sonicAnimation;  // endless "PowerUpSonic"; owned
  engine::Ptr<engine::Action> ryuAnimation;    // endless "PowerUpRyu"; owned
  engine::Ptr<engine::Action> samusAnimation;  // endless "PowerUpSamus"; owned
  int type = 0;                                // kind shown; 0 before the first deployment
};
