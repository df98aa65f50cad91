/*
 * Prepares a hidden pickup with one action per kind, built once from the cached animations and
 * kept, so that deploying it only runs the matching one. create() runs initPowerUp(), which fills
 * those actions and so must come before setPowerUp(). The stored kind is read back by the terrain
 * at the pickup to choose the runner's new form; placing and showing the node is left to the
 * terrain.
 */
#include "terrain/power_up.h"

#include <string>

#include "engine/actions/animate.h"
#include "engine/assets/animation.h"
#include "engine/assets/animation_cache.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/core/assert.h"

namespace {

// An animate action over a cached animation; fatal when the loading screen
// did not build it.
engine::Ptr<engine::Action> cachedAnimation(const char* name) {
  engine::Animation* animation = engine::AnimationCache::getInstance()->getAnimation(name);
  if (!animation) ENGINE_FATAL(std::string("animation not in the cache: ") + name);
  return engine::Animate::create(animation);
}

}  // namespace

PowerUp::PowerUp() {
  setVisible(false);
}

PowerUp::~PowerUp() = default;

engine::Ptr<PowerUp> PowerUp::create() {
  engine::SpriteFrame* frame =
      engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("pup_mario_1.png");
  if (!frame) {
    ENGINE_FATAL("sprite frame not in the cache: pup_mario_1.png");
    return nullptr;
  }
  engine::Ptr<PowerUp> powerUp(new PowerUp());
  if (!powerUp->initWithSpriteFrame(frame)) return nullptr;
  powerUp->initPowerUp();
  return powerUp;
}

void PowerUp::initPowerUp() {
  setSize();
  // The terrain positions a power-up by its centre, halfway along the last block.
  setAnchorPoint(engine::Vec2(0.5f, 0.5f));
  setVisible(false);
  marioAnimation = cachedAnimation("PowerUpMario");
  kirbyAnimation = cachedAnimation("PowerUpKirby");
  sonicAnimation = cachedAnimation("PowerUpSonic");
  ryuAnimation = cachedAnimation("PowerUpRyu");
  samusAnimation = cachedAnimation("PowerUpSamus");
}

engine::Action* PowerUp::getAnimation(int kind) const {
  switch (kind) {
    case 1:
      // The pointer stays owned by this object, so a caller that outlives it must not keep the
      // pointer.
      return marioAnimation.get();
    case 2:
      return kirbyAnimation.get();
    case 3:
      return sonicAnimation.get();
    case 4:
      return ryuAnimation.get();
    case 5:
      return samusAnimation.get();
    default:
      return nullptr;
  }
}

void PowerUp::setPowerUp(int kind) {
  // The kind is stored even when no animation matches: kind 7 leaves type at 7 and starts nothing.
  setType(kind);
  engine::Action* animation = getAnimation(kind);
  if (animation) runAction(animation);
}
