/*
 * Prepares a hidden coin whose spin is built once from the cached animation and kept, so showing
 * the coin again only restarts it. create() runs initCoin(), which has to come before
 * iniciarAnimaciones(), because that runs the kept action.
 */
#include "terrain/coin.h"

#include <string>

#include "engine/actions/animate.h"
#include "engine/assets/animation.h"
#include "engine/assets/animation_cache.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/core/assert.h"

Coin::Coin() {
  setVisible(false);
}

Coin::~Coin() = default;

engine::Ptr<Coin> Coin::create() {
  engine::SpriteFrame* frame =
      engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("coin_1.png");
  if (!frame) {
    ENGINE_FATAL("sprite frame not in the cache: coin_1.png");
    return nullptr;
  }
  engine::Ptr<Coin> coin(new Coin());
  if (!coin->initWithSpriteFrame(frame)) return nullptr;
  coin->initCoin();
  return coin;
}

void Coin::initCoin() {
  setSize();
  setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  setVisible(false);
  engine::Animation* spin = engine::AnimationCache::getInstance()->getAnimation("CoinLoop");
  if (!spin) ENGINE_FATAL("animation not in the cache: CoinLoop");
  coinAnimation = engine::Animate::create(spin);
}

void Coin::iniciarAnimaciones() {
  // The terrain hides a coin that scrolls away without stopping it, so a reused coin may still be
  // running this very action.
  stopAllActions();
  // Running the kept action starts it afresh, from its first frame.
  runAction(coinAnimation.get());
}
