#include "enemies/enemy.h"

#include <cstdio>

#include "engine/actions/animate.h"
#include "engine/actions/call_func_n.h"
#include "engine/actions/sequence.h"
#include "engine/assets/animation_cache.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/runtime/director.h"

namespace {

// The picture every enemy is made from; its size gives the collision box of
// all four types.
constexpr const char* kCreationFrame = "Enemy2Idle1.png";

bool isKnownType(int32_t type) {
  return type >= 1 && type <= 4;
}

}  // namespace

Enemy::Enemy() {
  setVisible(false);
}

Enemy::~Enemy() {
  // The spark's sequence calls back into this enemy: nothing of it may run
  // on after the enemy. The retained actions go with their fields. Without
  // a director (at exit) no action runs anyway.
  if (engine::Director::getInstance()->getActionManager() == nullptr) return;
  if (hitSprite) hitSprite->stopAllActions();
  stopAllActions();
}

engine::Ptr<Enemy> Enemy::create() {
  engine::SpriteFrame* frame =
      engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(kCreationFrame);
  if (!frame) return nullptr;
  engine::Ptr<Enemy> enemy(new Enemy());
  if (!enemy->initWithSpriteFrame(frame)) return nullptr;
  enemy->initEnemy();
  return enemy;
}

void Enemy::initEnemy() {
  setSize();
  width *= 0.6f;
  height *= 0.5f;
  setVisible(false);
  colisionable = false;
  muriendo = false;

  engine::AnimationCache* animations = engine::AnimationCache::getInstance();
  char name[32];
  for (size_t i = 0; i < idleAnimations.size(); ++i) {
    std::snprintf(name, sizeof name, "Enemy%d", static_cast<int>(i + 1));
    idleAnimations[i] = engine::Animate::create(animations->getAnimation(name));
  }
  engine::Ptr<engine::Animate> spark = engine::Animate::create(animations->getAnimation("Hit"));
  hitAnimation = spark;
  hitSequence = engine::Sequence::create(
      {spark.get(),
       engine::CallFuncN::create([this](engine::Node* node) { finishHit(node); }).get()});

  engine::Ptr<engine::Sprite> sparkSprite = engine::Sprite::createWithSpriteFrameName("hit_1.png");
  sparkSprite->setVisible(false);
  addChild(sparkSprite, 2);
  hitSprite = sparkSprite.get();
}

void Enemy::iniciarAnimaciones() {
  stopAllActions();
  hitSprite->stopAllActions();
  hitSprite->setVisible(false);
  if (isKnownType(tipo)) runAction(idleAnimations[static_cast<size_t>(tipo - 1)]);
}

void Enemy::iniciarMorir() {
  stopAllActions();
  if (!isKnownType(tipo)) return;
  char name[32];
  std::snprintf(name, sizeof name, "Enemy%dDead.png", static_cast<int>(tipo));
  setSpriteFrame(name);
}

void Enemy::playHit(int kind) {
  // In the enemy's own space (origin at the picture's lower-left corner),
  // measured with the collision box.
  if (kind == 1) {
    hitSprite->setPosition(width * 0.5f, height * 1.75f);
  } else {
    hitSprite->setPosition(0.0f, height);
  }
  hitSprite->stopAllActions();
  hitSprite->setVisible(true);
  hitSprite->runAction(hitSequence);
}

void Enemy::finishHit(engine::Node* /*node*/) {
  hitSprite->setVisible(false);
}
