#pragma once

#include "engine/core/ref.h"
#include "player/game_sprite.h"

namespace engine {
class Action;
}

// A coin over a roof or a gap: an endlessly spinning pickup.
//
// The terrain makes 50 once and hands them out in turn. A coin's anchor is
// its lower-left corner, so its position (in the terrain's coordinates) is
// that corner; its width and height are its bounding box. Coins are hidden
// from construction on until the terrain places them.
class Coin : public GameSprite {
 public:
  // A hidden coin showing "coin_1.png", set up; null on failure.
  static engine::Ptr<Coin> create();
  ~Coin() override;

  // Collision box from the picture, anchor (0, 0), hidden, and the spin
  // kept for later.
  void initCoin();
  // Stops whatever the coin runs and starts the spin from its first frame.
  void iniciarAnimaciones();

  // The kept spin ("CoinLoop", endless); read-out for tests.
  engine::Action* getCoinAnimation() const { return coinAnimation.get(); }

 protected:
  Coin();

  engine::Ptr<engine::Action> coinAnimation;  // endless "CoinLoop"; owned
};
