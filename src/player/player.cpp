/*
 * Simulates the runner one step at a time and picks the pictures and sounds that go with each
 * form. create() measures the picture, then initPlayer shrinks the collision box and builds the
 * actions that the play methods run later. Touches only set flags or start a float; update() turns
 * them into velocity and a predicted y, and place() applies that y after the caller has had its
 * chance to correct it. Float, jump and form changes meet in shared flags such as floating,
 * floatUsed and jumping, so the order in which they are cleared matters.
 */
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
  // The buffer holds 99 characters and the terminator; a longer name would be cut by snprintf and
  // then looked up in its cut form.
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

// A tagged animation, built as sheetAnimation does.
engine::Ptr<engine::Action> taggedAnimation(const char* format, int count, float delay,
                                            uint32_t loops) {
  engine::Ptr<engine::Animate> animation = sheetAnimation(format, count, delay, loops);
  // playNormal finds the animation to stop by this tag, so an animation left untagged would keep
  // running beside the plain run loop.
  animation->setTag(Player::kAnimationTag);
  return animation;
}

// A single picture of the sheet; fatal when missing.
engine::Ptr<engine::SpriteFrame> sheetFrame(const char* name) {
  engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
  if (!frame) ENGINE_FATAL(std::string("sprite frame not in the cache: ") + name);
  return frame;
}

// The float sounds, made once so that playing one never builds a string.
const std::string kMarioFloatSound = "Sounds/sfx_mario_jump2.wav";
const std::string kKirbyFloatSound = "Sounds/openUmbrella.wav";
const std::string kSonicFloatSound = "Sounds/sfx_sonic_attack.wav";
const std::string kRyuFloatSound = "Sounds/sfx_ryu_tatsumaki.wav";
const std::string kRyuSpinSound = "Sounds/sfx_ryu_tatsumaki_woosh.wav";
const std::string kSamusSpinSound = "Sounds/sfx_samus_screw.wav";

constexpr uint32_t kEndless = engine::Animation::kEndless;
// Eight frames at this delay make a run cycle of 0.45 s.
constexpr float kRunDelay = 0.05625f;  // seconds per frame of every run loop

}  // namespace

Player::Player() {
  engine::Director* director = engine::Director::getInstance();
  windowSize = director->getWinSize();
  visibleSize = director->getVisibleSize();
  originX = director->getVisibleOrigin().x;
  // Read before anything below, because acceleration and the speeds are multiplied by it; a factor
  // of 0 would leave the runner without speed, gravity or jump.
  heightFactor = engine::Settings::getInstance()->getFloatForKey("ScreenHeightFactor");
  acceleration = 0.05f * heightFactor;
  maxFloating = 2;
  floatingTime = 0.0f;
  // Speed and limit start equal, so the runner accelerates only once setMaxSpeed raises the limit.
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
  if (!frame) {
    ENGINE_FATAL(
        "sprite frame \"NormalCorre1.png\", the runner's first picture, is not in the "
        "sprite-frame cache: sprite_sheet.plist lacks it or was not loaded");
    return nullptr;
  }
  engine::Ptr<Player> player(new Player());
  if (!player->initWithSpriteFrame(frame)) return nullptr;
  // The order matters: setSize takes the box from the picture, and initPlayer then scales that
  // box. Swapped, the full picture size would overwrite the reduced one.
  player->setSize();
  player->initPlayer();
  return player;
}

// A fifth of the visible width in from the visible left edge: with an origin of 100 and a width of
// 1000 the line is at x = 300.
float Player::getStartX() const {
  return originX + 0.2f * visibleSize.width;
}

void Player::initPlayer() {
  jumpForce = 42.0f * heightFactor;
  gravity = 1.5f * heightFactor;
  terminalSpeed = 70.0f * heightFactor;
  setAnchorPoint(engine::Vec2(0.5f, 1.0f));
  setPosition(getStartX(), nextPosition.y);
  // Scaled in place, so initPlayer may run only once per setSize. A 100 by 120 picture gives a box
  // of 40 by 116.4; a second call would narrow it to 16.
  height *= 0.97f;
  width *= 0.4f;
  combo = 0;
  comboUsed = 0;

  // Must precede playNormal below, which runs the normalRun action built here.
  iniciarAnimaciones();

  engine::Ptr<engine::Sprite> puffSprite = engine::Sprite::createWithSpriteFrameName("puff_1.png");
  puffSprite->setVisible(false);
  addChild(puffSprite, 2);
  // A plain pointer without ownership: the runner's child list keeps the puff alive, so the puff
  // must stay attached as long as this is used.
  puff = puffSprite.get();

  playNormal(1);
}

void Player::iniciarAnimaciones() {
  normalRun = taggedAnimation("NormalCorre%i.png", 8, kRunDelay, kEndless);
  marioRun = taggedAnimation("MarioCorre%i.png", 8, kRunDelay, kEndless);
  kirbyRun = taggedAnimation("KirbyCorre%i.png", 8, kRunDelay, kEndless);

  std::vector<engine::Ptr<engine::SpriteFrame>> toFloat = {sheetFrame("KirbySalta.png"),
                                                           sheetFrame("KirbySaltaToFlota1.png"),
                                                           sheetFrame("KirbySaltaToFlota2.png")};
  engine::Ptr<engine::Animate> kirbyToFloatAnimate =
      engine::Animate::create(engine::Animation::createWithSpriteFrames(toFloat, 1.0f / 15.0f, 1));
  kirbyToFloatAnimate->setTag(kAnimationTag);
  kirbyToFloat = kirbyToFloatAnimate;
  // Kept in a local of its concrete type because the sequence below takes finite-time actions,
  // while the member is a plain Action.
  engine::Ptr<engine::Animate> kirbyFloatAnimate =
      sheetAnimation("KirbyFlota%i.png", 4, 0.0625f, kEndless);
  kirbyFloatAnimate->setTag(kAnimationTag);
  kirbyFloat = kirbyFloatAnimate;
  // The umbrella sequences share their parts with kirbyToFloat and kirbyRun.
  kirbyOpen = engine::Sequence::create({kirbyToFloatAnimate.get(), kirbyFloatAnimate.get()});
  // Only the outer sequence is run on the node, so the tags of its parts don't count. Without this
  // one, playNormal could not stop the umbrella when KIRBY falls back to the plain form.
  kirbyOpen->setTag(kAnimationTag);
  engine::Ptr<engine::FiniteTimeAction> closing =
      engine::actionCast<engine::FiniteTimeAction>(kirbyToFloat->reverse());
  engine::Ptr<engine::FiniteTimeAction> runAgain =
      engine::actionCast<engine::FiniteTimeAction>(kirbyRun);
  // The endless run loop has to be the last part, since nothing placed after it would get its
  // turn. The closing part lasts 0.2 s: three frames of 1/15 s.
  kirbyClose = engine::Sequence::create({closing.get(), runAgain.get()});
  kirbyClose->setTag(kAnimationTag);

  sonicRun = taggedAnimation("SonicCorre%i.png", 8, kRunDelay, kEndless);
  sonicJump = taggedAnimation("SonicSalta%i.png", 3, 1.0f / 15.0f, kEndless);
  sonicFloat = taggedAnimation("SonicFlota%i.png", 3, 1.0f / 30.0f, kEndless);
  ryuRun = taggedAnimation("RyuCorre%i.png", 8, kRunDelay, kEndless);
  ryuJump1 = taggedAnimation("RyuSalta1_%i.png", 3, 0.1f, 1);
  ryuJump2 = taggedAnimation("RyuSalta2_%i.png", 2, 0.15f, 1);
  ryuFloat = taggedAnimation("RyuFlota%i.png", 8, 0.03125f, kEndless);
  samusRun = taggedAnimation("SamusCorre%i.png", 8, kRunDelay, kEndless);
  samusJump = taggedAnimation("SamusSalta%i.png", 6, 1.0f / 30.0f, kEndless);

  // The blink: four pulses of 0.5 s, then collidable and opaque again.
  engine::Ptr<engine::Sequence> pulse = engine::Sequence::create(
      {engine::FadeTo::create(0.25, 110), engine::FadeTo::create(0.25, 255)});
  // Left untagged on purpose of playNormal's stop by tag, which must not end the blink;
  // finishPulse runs only if all four pulses play out.
  flashAction = engine::Sequence::create(
      {engine::Repeat::create(pulse, 4),
       engine::CallFuncN::create([this](engine::Node* node) { finishPulse(node); })});

  puffAnimation = sheetAnimation("puff_%i.png", 6, 1.0f / 12.0f, 1);

  normalJumpFrame = sheetFrame("NormalSalta.png");
  marioJumpFrame = sheetFrame("MarioSalta1.png");
  marioFloatFrame = sheetFrame("MarioSalta2.png");
  kirbyJumpFrame = sheetFrame("KirbySalta.png");
}

void Player::update(float dt) {
  // Steps are scaled to nominal frames: dt = 1/30 s gives r = 2, so gravity and movement count
  // double in that step.
  const float r = dt / frameTime;
  frameRatio = r;

  // The last increment snaps to the limit instead of passing it: at factor 1 and r = 1, going from
  // 8 towards 9 takes about 20 steps of 0.05.
  if (currentSpeed + acceleration * r <= maxSpeed) {
    currentSpeed += acceleration * r;
  } else {
    currentSpeed = maxSpeed;  // a lowered limit takes effect at once
  }
  // Rebuilt from currentSpeed in each step, so the form factors and the RYU push below apply to
  // this step alone and never compound.
  vector.x = currentSpeed;

  switch (state) {
    case PlayerState::AIRBORNE:
      // Without a float all forms fall alike; clearing the timer here gives the next float its
      // full time.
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
      // Gravity pulls on a roof too, so the predicted y sinks a little each step. The caller's
      // collision has to correct it, and where no roof does, the runner falls.
      vector.y -= gravity * r;
      floatUsed = false;
      break;
  }

  // A touch still held when the runner crashes must not lift it out of the
  // crash: only a reset leaves that state.
  if (jumping && state != PlayerState::CRASHED) {
    state = PlayerState::AIRBORNE;
    // At factor 1 and r = 1 the impulse adds 6.3 and gravity takes 1.5, a gain of 4.8 per step.
    // From vector.y = 0 a held touch reaches 43.2 in the ninth step, passes jumpForce (42) and
    // ends the impulse.
    vector.y += 0.15f * jumpForce * r;
    if (character == Character::RYU) vector.x += 15.0f * heightFactor * r;
    if (vector.y > jumpForce) {
      jumping = false;
      if (character == Character::RYU) playRyu(3);  // top of the uppercut
    }
    jumpStepDue = false;
  }
  if (jumpEndDue && !jumpStepDue) {
    // A quick tap: the touch ended before this step, which gave its impulse.
    jumping = false;
    jumpEndDue = false;
  }

  // Capped after gravity and impulse but before the prediction, so no step falls faster than
  // terminalSpeed.
  if (vector.y < -terminalSpeed) vector.y = -terminalSpeed;

  // Uses the velocity just updated. Only the prediction changes here; the node keeps its y until
  // place(), which lets collisions compare the old and new edges.
  nextPosition.y = getPositionY() + vector.y * r;

  // Components smaller than 0.1 become zero. This follows the prediction, so the tiny movement
  // still counts for this step's y.
  if (static_cast<double>(vector.x) * vector.x < 0.01) vector.x = 0.0f;
  if (static_cast<double>(vector.y) * vector.y < 0.01) vector.y = 0.0f;

  if (floating) {
    floatingTime += dt;
    // The float ends in the first step that takes the timer past the limit; setFloating then
    // switches pictures, and the next step falls freely.
    if (floatingTime > static_cast<float>(maxFloating)) {
      floatingTime = 0.0f;
      setFloating(false);
    }
  }
}

// A tap that starts and ends between two updates sets both due flags. The next update gives one
// impulse, 4.8 upwards from rest at factor 1 and r = 1, and then clears jumping.
void Player::startJump() {
  jumping = true;
  jumpStepDue = true;
  jumpEndDue = false;
}

void Player::endJump() {
  if (jumpStepDue) {
    jumpEndDue = true;
  } else {
    jumping = false;
  }
}

void Player::place(float ratio) {
  setPositionY(nextPosition.y);
  // A runner pushed back by a wall walks forward again to the line it
  // started on, and stops there. On a screen narrower than the design the
  // line is measured from the visible origin, as at the start.
  const float line = getStartX();
  const float from = getPositionX();
  lastWalk = 0.0f;
  // A crashed runner has a negative vector.x and is moved by update(), so it is not walked back
  // here. With 5 points left and a step of 8, x stops on the line and lastWalk is 5.
  if (vector.x > 0.0f && from < line) {
    float x = from + vector.x * ratio;
    if (x > line) x = line;
    setPositionX(x);
    lastWalk = x - from;
  }
}

void Player::setFloating(bool value) {
  // Repeats return here, so sounds and animations don't restart. SAMUS leaves floating false after
  // each spin, so ending her float also returns here.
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
    // floatUsed stays set, so letting go doesn't allow another float before a landing, a stomp
    // bounce or a power-up.
    floatEndEffects();
    // The spin sound was started as a loop and would play on without this; the call stops the
    // other effects as well.
    if (character == Character::RYU) engine::Audio::getInstance()->stopAllEffects();
  }
}

void Player::floatStartEffects() {
  engine::Audio* audio = engine::Audio::getInstance();
  switch (character) {
    case Character::NORMAL:  // never floats
      break;
    case Character::MARIO:
      audio->playEffect(kMarioFloatSound);
      playMario(3);
      break;
    case Character::KIRBY:
      audio->playEffect(kKirbyFloatSound);
      playKirby(3);
      break;
    case Character::SONIC:
      audio->playEffect(kSonicFloatSound);
      playSonic(3);
      break;
    case Character::RYU:
      audio->playEffect(kRyuFloatSound);
      audio->playEffect(kRyuSpinSound, true);  // until the float ends
      playRyu(4);
      break;
    case Character::SAMUS:
      // Every spin in the air starts its sound afresh.
      audio->stopAllEffects();
      audio->playEffect(kSamusSpinSound);
      playSamus(2);
      break;
  }
}

// Phase 1 shows the run loop even though the runner may still be falling.
void Player::floatEndEffects() {
  switch (character) {
    case Character::NORMAL:
      playNormal(1);
      break;
    case Character::MARIO:
      playMario(1);
      break;
    case Character::KIRBY:
      playKirby(4);  // closes the umbrella, then runs on, even in the air
      break;
    case Character::SONIC:
      playSonic(1);
      break;
    case Character::RYU:
      playRyu(1);
      break;
    case Character::SAMUS:
      playSamus(2);
      break;
  }
}

void Player::bounceEffects() {
  switch (character) {
    case Character::NORMAL:  // keeps the frame it shows
      break;
    case Character::MARIO:
      playMario(2);
      break;
    case Character::KIRBY:
      playKirby(2);
      break;
    case Character::SONIC:
      playSonic(2);
      break;
    case Character::RYU:
      playRyu(3);
      break;
    case Character::SAMUS:
      playSamus(2);
      break;
  }
}

void Player::aplicarSalto() {
  floatUsed = false;
  floating = false;
  // Needed for the plain form, whose bounceEffects does nothing: stopping the run loop is what
  // freezes its frame.
  stopAllActions();
  bounceEffects();
  // At factor 1 the threshold is 48.3: a fall at -60 bounces at +60, while a fall at -20 is raised
  // to 48.3.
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
  // Must run while character still holds the old form, so that a RYU float stops its looping
  // sound. The pictures it starts are replaced at the end.
  setFloating(false);
  setRotation(0.0f);
  // Set together with the node's position; a stale prediction would move the runner away again at
  // the next place().
  nextPosition.y = 0.58f * windowSize.height;
  setPosition(getStartX(), nextPosition.y);
  state = PlayerState::RUNNING;
  character = Character::NORMAL;
  jumping = false;
  jumpStepDue = false;
  jumpEndDue = false;
  lastWalk = 0.0f;
  floatUsed = false;
  samuseando = false;
  overEnd = false;
  setOpacity(255);
  colisionable = true;
  actualizarPuntaje = true;
  combo = 0;
  comboUsed = 0;
  setSpriteFrame("NormalCorre1.png");
  // Also ends a blink, which playNormal would let run on. finishPulse then never comes, which is
  // why opacity and colisionable are restored above.
  stopAllActions();
  playNormal(1);
}

void Player::hitPausePlayer(bool on) {
  if (on) {
    pause();
    // The puff may still be paused from an earlier pausePuff, and then its animation would stand
    // still.
    puff->resume();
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
  pausePuff(on);
}

void Player::pausePuff(bool on) {
  if (on) {
    puff->pause();
  } else {
    puff->resume();
  }
}

void Player::flashPlayer() {
  // Runs beside the current animation. Entering a form sets colisionable to true, so a caller that
  // wants the runner untouchable while it blinks must clear it after charNormal.
  runAction(flashAction);
}

void Player::finishPulse(engine::Node* /*node*/) {
  setColisionable(true);
  setOpacity(255);
}

void Player::runPhase(engine::Action* action) {
  // The action objects are reused, so a running one must be stopped before it starts again, as
  // when SAMUS repeats her spin in mid-air.
  stopAllActions();
  runAction(action);
}

void Player::showPhase(engine::SpriteFrame* frame) {
  // Stopped first, or a running animation would replace the picture with its next frame.
  stopAllActions();
  setSpriteFrame(frame);
}

void Player::playNormal(int phase) {
  stopAllActionsByTag(kAnimationTag);  // a blink under way survives
  if (phase == 1) {
    runAction(normalRun);
  } else if (phase == 2) {
    setSpriteFrame(normalJumpFrame.get());
  }
}

void Player::playMario(int phase) {
  switch (phase) {
    case 1:
      runPhase(marioRun);
      break;
    case 2:
      showPhase(marioJumpFrame);
      break;
    case 3:
      showPhase(marioFloatFrame);
      break;
    default:
      stopAllActions();
      break;
  }
}

void Player::playKirby(int phase) {
  switch (phase) {
    case 1:
      runPhase(kirbyRun);
      break;
    case 2:
      showPhase(kirbyJumpFrame);
      break;
    case 3:
      runPhase(kirbyOpen);
      break;
    case 4:
      runPhase(kirbyClose);
      break;
    default:
      stopAllActions();
      break;
  }
}

void Player::playSonic(int phase) {
  switch (phase) {
    case 1:
      runPhase(sonicRun);
      break;
    case 2:
      runPhase(sonicJump);
      break;
    case 3:
      runPhase(sonicFloat);
      break;
    default:
      stopAllActions();
      break;
  }
}

void Player::playRyu(int phase) {
  switch (phase) {
    case 1:
      runPhase(ryuRun);
      break;
    case 2:
      runPhase(ryuJump1);
      break;
    case 3:
      runPhase(ryuJump2);
      break;
    case 4:
      runPhase(ryuFloat);
      break;
    default:
      stopAllActions();
      break;
  }
}

void Player::playSamus(int phase) {
  switch (phase) {
    case 1:
      runPhase(samusRun);
      break;
    case 2:
      runPhase(samusJump);
      break;
    default:
      stopAllActions();
      break;
  }
}

void Player::enterForm(Character form, int floatLimit, int how) {
  // Set here and not left to finishPulse, because the stop below or the form's own pictures can
  // cut a blink short.
  setColisionable(true);
  setMaxFloating(floatLimit);
  setCharacter(form);
  setOpacity(255);
  if (how != 1) {
    // A power-up in mid-air: the new form may float again in this airtime.
    floatUsed = false;
    floating = false;
    stopAllActions();
  }
}

void Player::charNormal(int /*how*/) {
  // Losing a form: the float flags stay as they are and clear on landing,
  // and a blink under way goes on.
  enterForm(Character::NORMAL, -1, 1);
  playNormal(1);
}

void Player::charMario(int how) {
  enterForm(Character::MARIO, 1, how);
  playMario(1);
}

void Player::charKirby(int how) {
  enterForm(Character::KIRBY, 10, how);
  playKirby(1);
}

void Player::charSonic(int how) {
  enterForm(Character::SONIC, 1, how);
  playSonic(1);
}

void Player::charRyu(int how) {
  enterForm(Character::RYU, 10, how);
  playRyu(1);
}

void Player::charSamus(int how) {
  enterForm(Character::SAMUS, 1, how);
  // enterForm doesn't touch this flag, so it is set here to match the spin shown from the start.
  setSamuseando(true);
  playSamus(2);  // enters spinning
}
