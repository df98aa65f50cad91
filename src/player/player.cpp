#include "player/player.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/actions/animate.h"
#include "engine/actions/call_func_n.h"
#include "engine/actions/fade_to.h"
#include "engine/actions/repeat.h"
#include "engine/actions/sequence.h"
#include "engine/assets/animation.h"
#include "engine/assets/sprite_frame_cache.h"
#include "engine/core/assert.h"
#include "engine/runtime/director.h"
#include "engine/services/audio.h"
#include "engine/services/settings.h"

namespace {

// An animation over the frames format % 1 ... format % count of the sprite
// sheet; fatal when a frame is missing.
engine::Ptr<engine::Animate> sheetAnimation(const char* format, int count, float delay,
                                            uint32_t loops) {
  std::vector<engine::Ptr<engine::SpriteFrame>> frames;
  char name[100];
  for (int i = 1; i <= count; ++i) {
    std::snprintf(name, sizeof name, format, i);
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (!frame) ENGINE_FATAL(std::string("sprite frame not in the cache: ") + name);
    frames.push_back(frame);
  }
  return engine::Animate::create(engine::Animation::createWithSpriteFrames(frames, delay, loops));
}

}  // namespace

Player::Player() {
  engine::Director* director = engine::Director::getInstance();
  windowSize = director->getWinSize();
  visibleSize = director->getVisibleSize();
  originX = director->getVisibleOrigin().x;
  heightFactor = engine::Settings::getInstance()->getFloatForKey("ScreenHeightFactor");
  acceleration = 0.05f * heightFactor;
  maxFloating = 2;
  floatingTime = 0.0f;
  currentSpeed = maxSpeed = 8.0f * heightFactor;
  nextPosition = engine::Vec2(0.0f, 0.58f * windowSize.height);
  state = PlayerState::RUNNING;
  character = Character::NORMAL;
  frameTime = 1.0f / 60.0f;
  colisionable = true;
}

Player::~Player() = default;

engine::Ptr<Player> Player::create() {
  engine::SpriteFrame* frame =
      engine::SpriteFrameCache::getInstance()->getSpriteFrameByName("NormalCorre1.png");
  if (!frame) return nullptr;
  engine::Ptr<Player> player(new Player());
  if (!player->initWithSpriteFrame(frame)) return nullptr;
  player->setSize();
  player->initPlayer();
  return player;
}

float Player::getStartX() const {
  return originX + 0.2f * visibleSize.width;
}

void Player::initPlayer() {
  jumpForce = 42.0f * heightFactor;
  gravity = 1.5f * heightFactor;
  terminalSpeed = 70.0f * heightFactor;
  setAnchorPoint(engine::Vec2(0.5f, 1.0f));
  setPosition(getStartX(), nextPosition.y);
  height *= 0.97f;
  width *= 0.4f;
  combo = 0;
  comboUsed = 0;

  normalRun = sheetAnimation("NormalCorre%i.png", 8, 0.05625f, engine::Animation::kEndless);
  normalRun->setTag(kAnimationTag);

  engine::Ptr<engine::Sequence> pulse = engine::Sequence::create(
      {engine::FadeTo::create(0.25, 110), engine::FadeTo::create(0.25, 255)});
  flashAction = engine::Sequence::create(
      {engine::Repeat::create(pulse, 4),
       engine::CallFuncN::create([this](engine::Node* node) { finishPulse(node); })});

  puffAnimation = sheetAnimation("puff_%i.png", 6, 1.0f / 12.0f, 1);

  engine::Ptr<engine::Sprite> puffSprite = engine::Sprite::createWithSpriteFrameName("puff_1.png");
  puffSprite->setVisible(false);
  addChild(puffSprite, 2);
  puff = puffSprite.get();

  playNormal(1);
}

void Player::update(float dt) {
  const float r = dt / frameTime;
  frameRatio = r;

  if (currentSpeed + acceleration * r <= maxSpeed) {
    currentSpeed += acceleration * r;
  } else {
    currentSpeed = maxSpeed;  // a lowered limit takes effect at once
  }
  vector.x = currentSpeed;

  switch (state) {
    case PlayerState::AIRBORNE:
      if (!floating) {
        vector.y -= gravity * r;
        floatingTime = 0.0f;
        break;
      }
      switch (character) {
        case Character::NORMAL:
          vector.y -= gravity * r;
          floatingTime = 0.0f;
          break;
        case Character::MARIO:  // second jump: faster forward
          vector.y -= gravity * r;
          vector.x = 1.7f * currentSpeed;
          break;
        case Character::KIRBY:  // steady slow descent, not scaled by r
        case Character::RYU:
          vector.y = -2.0f * gravity;
          break;
        case Character::SONIC:  // dash: level flight at four times the speed
          vector.y = 0.0f;
          vector.x = 4.0f * currentSpeed;
          break;
        case Character::SAMUS:
          vector.y -= gravity * r;
          break;
      }
      break;
    case PlayerState::CRASHED:
      // Carried backwards while it falls; the world no longer scrolls.
      vector.y -= gravity * r;
      vector.x = -currentSpeed;
      setPositionX(getPositionX() + vector.x * r);
      break;
    case PlayerState::RUNNING:
      vector.y -= gravity * r;
      floatUsed = false;
      break;
  }

  if (jumping) {
    state = PlayerState::AIRBORNE;
    vector.y += 0.15f * jumpForce * r;
    if (character == Character::RYU) vector.x += 15.0f * heightFactor * r;
    if (vector.y > jumpForce) {
      jumping = false;
      // The rising form's top-of-jump pictures join here with the guest
      // forms.
    }
  }

  if (vector.y < -terminalSpeed) vector.y = -terminalSpeed;

  nextPosition.y = getPositionY() + vector.y * r;

  if (static_cast<double>(vector.x) * vector.x < 0.01) vector.x = 0.0f;
  if (static_cast<double>(vector.y) * vector.y < 0.01) vector.y = 0.0f;

  if (floating) {
    floatingTime += dt;
    if (floatingTime > static_cast<float>(maxFloating)) {
      floatingTime = 0.0f;
      setFloating(false);
    }
  }
}

void Player::place(float ratio) {
  setPositionY(nextPosition.y);
  // A runner pushed back by a wall walks forward again to the line it
  // started on, and stops there. On a screen narrower than the design the
  // line is measured from the visible origin, as at the start.
  const float line = getStartX();
  float x = getPositionX();
  if (vector.x > 0.0f && x < line) {
    x += vector.x * ratio;
    if (x > line) x = line;
    setPositionX(x);
  }
}

void Player::setFloating(bool value) {
  if (value == floating) return;
  if (value && floatUsed) return;  // one float per airtime
  floating = value;
  if (value) {
    floatUsed = true;
    floatStartEffects();
    if (character == Character::MARIO) {
      vector.y = 0.75f * jumpForce;  // the second jump
    } else if (character == Character::SAMUS) {
      // The spin is a fresh jump that every touch in the air may repeat.
      vector.y = 0.75f * jumpForce;
      floatUsed = false;
      floating = false;
      samuseando = true;
    }
  } else {
    floatEndEffects();
    if (character == Character::RYU) engine::Audio::getInstance()->stopAllEffects();
  }
}

void Player::floatStartEffects() {
  // The plain form never floats and shows nothing; the guest forms' float
  // sounds and pictures join here with those forms.
}

void Player::floatEndEffects() {
  if (character == Character::NORMAL) playNormal(1);
  // The guest forms' end-of-float pictures join here with those forms.
}

void Player::aplicarSalto() {
  floatUsed = false;
  floating = false;
  stopAllActions();
  // The plain form keeps the frame it shows; the guest forms' jump pictures
  // join here with those forms.
  if (vector.y < -1.15f * jumpForce) {
    vector = engine::Vec2(vector.x, -vector.y);
  } else {
    vector = engine::Vec2(vector.x, 1.15f * jumpForce);
  }
}

void Player::reset() {
  currentSpeed = 8.0f;
  maxSpeed = 8.0f;
  vector = engine::Vec2(0.0f, 0.0f);
  setFloating(false);
  setRotation(0.0f);
  nextPosition.y = 0.58f * windowSize.height;
  setPosition(getStartX(), nextPosition.y);
  state = PlayerState::RUNNING;
  character = Character::NORMAL;
  jumping = false;
  floatUsed = false;
  samuseando = false;
  overEnd = false;
  setOpacity(255);
  colisionable = true;
  actualizarPuntaje = true;
  combo = 0;
  comboUsed = 0;
  setSpriteFrame("NormalCorre1.png");
  stopAllActions();
  playNormal(1);
}

void Player::hitPausePlayer(bool on) {
  if (on) {
    pause();
    puff->setPosition(width, height * 0.5f);
    puff->setVisible(true);
    puff->runAction(puffAnimation);
  } else {
    resume();
    puff->setVisible(false);
  }
}

void Player::pausePlayer(bool on) {
  if (on) {
    pause();
  } else {
    resume();
  }
}

void Player::flashPlayer() {
  runAction(flashAction);
}

void Player::finishPulse(engine::Node* /*node*/) {
  setColisionable(true);
  setOpacity(255);
}

void Player::playNormal(int phase) {
  stopAllActionsByTag(kAnimationTag);  // a blink under way survives
  if (phase == 1) {
    runAction(normalRun);
  } else if (phase == 2) {
    setSpriteFrame("NormalSalta.png");
  }
}

void Player::charNormal(int /*how*/) {
  setColisionable(true);
  setMaxFloating(-1);
  setCharacter(Character::NORMAL);
  setOpacity(255);
  playNormal(1);
}
