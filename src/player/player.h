#pragma once

#include <cstdint>

#include "engine/core/ref.h"
#include "engine/core/size.h"
#include "engine/core/vec2.h"
#include "player/game_sprite.h"

namespace engine {
class Action;
class Node;
class Sprite;
class SpriteFrame;
}  // namespace engine

// The runner's motion state.
enum class PlayerState : int32_t {
  RUNNING = 0,   // standing on a roof
  AIRBORNE = 1,  // jumping, floating or falling
  CRASHED = 2,   // hit a wall (or an enemy in the plain form): out of play
};

// The runner's form. Power-up kinds use the same numbers 1 to 5.
enum class Character : int32_t {
  NORMAL = 0,
  MARIO = 1,
  KIRBY = 2,
  SONIC = 3,
  RYU = 4,
  SAMUS = 5,
};

// The runner. It stays near the left fifth of the screen while the world
// scrolls past it; its forward speed (getVector().x) is the scroll speed.
//
// The game layer drives it once per frame: update(dt) first (speed, gravity,
// jump impulse, float, and the predicted next y), then the world scrolls and
// the collisions read the edges and may correct nextPosition, vector and
// state, and last place(ratio) makes the prediction real. update() is not
// scheduled by the runner itself: the game layer calls it.
//
// Speeds are in points per nominal frame (1/60 s) and scale with the
// settings value "ScreenHeightFactor" (hf), read once at construction.
//
// Six forms: the plain runner and five guest forms, each with its own
// pictures, sounds and move in the air. The play operations (playNormal ...
// playSamus) switch the pictures of a phase of movement; the char operations
// (charNormal ... charSamus) enter a form. Every animation is built once in
// initPlayer and run again and again for the life of the runner.
class Player : public GameSprite {
 public:
  // Null if the picture "NormalCorre1.png" is not in the sprite-frame cache.
  static engine::Ptr<Player> create();
  ~Player() override;

  // Set-up: forces, anchor (top centre), start position, collision box,
  // animations, the puff, and the run animation.
  void initPlayer();

  // --- Accessors (plain: they only read or store).
  virtual PlayerState getState() const { return state; }
  virtual void setState(PlayerState value) { state = value; }
  virtual Character getCharacter() const { return character; }
  virtual void setCharacter(Character value) { character = value; }
  virtual bool getInAir() const { return inAir; }
  virtual void setInAir(bool value) { inAir = value; }
  virtual bool getFloating() const { return floating; }
  virtual bool getJumping() const { return jumping; }
  virtual void setJumping(bool value) { jumping = value; }
  virtual float getMaxSpeed() const { return maxSpeed; }
  virtual void setMaxSpeed(float value) { maxSpeed = value; }
  virtual bool getColisionable() const { return colisionable; }
  virtual void setColisionable(bool value) { colisionable = value; }
  virtual int getCombo() const { return combo; }
  virtual void setCombo(int value) { combo = value; }
  virtual int getComboUsed() const { return comboUsed; }
  virtual void setComboUsed(int value) { comboUsed = value; }
  virtual bool getActualizarPuntaje() const { return actualizarPuntaje; }
  virtual void setActualizarPuntaje(bool value) { actualizarPuntaje = value; }
  virtual bool getSamuseando() const { return samuseando; }
  virtual void setSamuseando(bool value) { samuseando = value; }
  virtual bool getOverEnd() const { return overEnd; }
  virtual void setOverEnd(bool value) { overEnd = value; }

  // Last thing of the game layer's frame: y = nextPosition.y; a runner
  // pushed back behind its start line walks forward to it again
  // (vector.x × ratio per frame) and stops there.
  virtual void place(float ratio);
  using GameSprite::place;

  // --- Motion.
  // The per-frame step (dt in seconds): speed, vertical speed by state and
  // form, jump impulse, fall cap, predicted y, dead zone, float timer.
  void update(float dt) override;
  // Back to the start of a run (speed 8, plain form, start position).
  void reset();
  // A touch-down on a roof: the jump impulse starts (jumping). It lasts at
  // least one step, so a touch that ends before the next frame still gives
  // the shortest jump.
  void startJump();
  // A touch-up: the impulse ends now, or right after its first step when
  // that has not come yet.
  void endJump();
  // Starts (true) or ends (false) a float; repeats and a second float in one
  // airtime are ignored.
  void setFloating(bool value);
  // The stomp bounce: at least 1.15 × jumpForce upwards, more when falling
  // faster.
  void aplicarSalto();
  // Whole seconds a float may last; a negative n means 2.
  void setMaxFloating(int n) { maxFloating = n < 0 ? 2 : n; }
  float getCurrentSpeed() const { return currentSpeed; }
  float getSpeed() const { return currentSpeed; }
  float getCurrentVectorX() const { return vector.x; }

  // --- Edges, truncated toward zero. The position is the middle of the top
  // edge (anchor (0.5, 1)).
  int left() const { return static_cast<int>(getPositionX() - width / 2); }
  int right() const { return static_cast<int>(getPositionX() + width / 2); }
  int top() const { return static_cast<int>(getPositionY()); }
  int bottom() const { return static_cast<int>(getPositionY() - height); }
  int next_top() const { return static_cast<int>(nextPosition.y); }
  int next_bottom() const { return static_cast<int>(nextPosition.y - height); }

  // --- Effects.
  // Hit pause: freezes the runner and shows the puff (true), or releases it
  // and hides the puff (false).
  void hitPausePlayer(bool on);
  // Pauses or resumes the runner node and its puff (the pause menu).
  void pausePlayer(bool on);
  // Pauses or resumes the puff alone: Resume during a hit pause lets the
  // puff play on while the runner stays frozen.
  void pausePuff(bool on);
  // The 2 s blink after a lost form; ends in finishPulse. Callers make the
  // runner non-collidable first.
  void flashPlayer();
  // End of the blink: collidable again, fully opaque.
  void finishPulse(engine::Node* node);

  // --- Pictures by phase of movement. Phase 1 runs and 2 jumps (SAMUS: its
  // spin) in every form; then MARIO 3 = second jump; KIRBY 3 opens the
  // umbrella into its float loop, 4 closes it into the run; SONIC 3 = dash;
  // RYU 3 = top of the uppercut, 4 = spinning kick. A phase the form does
  // not have only stops. playNormal stops only the animations (tag 1), so a
  // blink under way survives; the others stop all of the runner's actions.
  void playNormal(int phase);
  void playMario(int phase);
  void playKirby(int phase);
  void playSonic(int phase);
  void playRyu(int phase);
  void playSamus(int phase);

  // --- Entering a form: collidable, the form's float limit, full opacity,
  // then its run (SAMUS: its spin). A `how` other than 1 (a power-up passes
  // 2) also clears the float flags and stops all actions, which ends a
  // blink; charNormal ignores `how` and never touches the float flags.
  void charNormal(int how);
  void charMario(int how);
  void charKirby(int how);
  void charSonic(int how);
  void charRyu(int how);
  void charSamus(int how);

  // --- Read-outs of the motion model (tests, tools).
  float getHeightFactor() const { return heightFactor; }
  float getFrameRatio() const { return frameRatio; }
  float getJumpForce() const { return jumpForce; }
  float getGravity() const { return gravity; }
  float getTerminalSpeed() const { return terminalSpeed; }
  float getAcceleration() const { return acceleration; }
  int getMaxFloating() const { return maxFloating; }
  float getFloatingTime() const { return floatingTime; }
  bool getFloatUsed() const { return floatUsed; }
  // The x the runner starts on and walks back to after a push-back.
  float getStartX() const;
  // Points the last place() walked the runner forward (0 when it did not).
  float getLastWalk() const { return lastWalk; }
  engine::Sprite* getPuff() const { return puff; }

  // Tag of every animation action of the runner (a blink has none).
  static constexpr int kAnimationTag = 1;

 protected:
  Player();

 private:
  // Builds every animation, the blink and the puff animation, in that
  // order, from the frames of the sprite-frame cache.
  void iniciarAnimaciones();
  // The form's sound and pictures at the start and the end of a float.
  void floatStartEffects();
  void floatEndEffects();
  // The form's picture after a stomp bounce (the plain form keeps its own).
  void bounceEffects();
  // Steps 1 to 5 of entering a form; `how` other than 1 clears the float
  // flags and stops all actions.
  void enterForm(Character form, int floatLimit, int how);
  // Stops all of the runner's actions and shows a phase's action or picture.
  void runPhase(engine::Action* action);
  void showPhase(engine::SpriteFrame* frame);

  float frameTime = 1.0f / 60.0f;  // nominal frame, seconds
  float frameRatio = 1.0f;         // dt / frameTime of the last step
  float heightFactor = 0.0f;       // "ScreenHeightFactor": 1, 0.5 or 0.25
  float jumpForce = 0.0f;          // 42 × hf: the top of the jump impulse
  float gravity = 0.0f;            // 1.5 × hf per nominal frame
  float terminalSpeed = 0.0f;      // 70 × hf: fastest fall
  float acceleration = 0.0f;       // 0.05 × hf per nominal frame

  // Retained actions, built once by initPlayer (iniciarAnimaciones) and
  // released with the runner. Tag 1 on all but the blink and the puff.
  engine::Ptr<engine::Action> normalRun;      // endless run loop
  engine::Ptr<engine::Action> marioRun;       // endless run loop
  engine::Ptr<engine::Action> kirbyRun;       // endless run loop
  engine::Ptr<engine::Action> kirbyToFloat;   // jump to open umbrella, once
  engine::Ptr<engine::Action> kirbyFloat;     // endless umbrella loop
  engine::Ptr<engine::Action> kirbyOpen;      // kirbyToFloat, then kirbyFloat
  engine::Ptr<engine::Action> kirbyClose;     // kirbyToFloat reversed, then kirbyRun
  engine::Ptr<engine::Action> sonicRun;       // endless run loop
  engine::Ptr<engine::Action> sonicJump;      // endless rolling ball
  engine::Ptr<engine::Action> sonicFloat;     // endless dash
  engine::Ptr<engine::Action> ryuRun;         // endless run loop
  engine::Ptr<engine::Action> ryuJump1;       // rising uppercut, once
  engine::Ptr<engine::Action> ryuJump2;       // top of the uppercut, once
  engine::Ptr<engine::Action> ryuFloat;       // endless spinning kick
  engine::Ptr<engine::Action> samusRun;       // endless run loop
  engine::Ptr<engine::Action> samusJump;      // endless spin
  engine::Ptr<engine::Action> flashAction;    // 2 s blink, then finishPulse
  engine::Ptr<engine::Action> puffAnimation;  // the puff, once, 0.5 s

  // The single pictures of the jump phases, looked up once.
  engine::Ptr<engine::SpriteFrame> normalJumpFrame;  // "NormalSalta.png"
  engine::Ptr<engine::SpriteFrame> marioJumpFrame;   // "MarioSalta1.png"
  engine::Ptr<engine::SpriteFrame> marioFloatFrame;  // "MarioSalta2.png"
  engine::Ptr<engine::SpriteFrame> kirbyJumpFrame;   // "KirbySalta.png"

  float currentSpeed = 0.0f;       // forward speed now
  float lastWalk = 0.0f;           // points the last place() moved x forward
  int maxFloating = 2;             // whole seconds a float may last
  float floatingTime = 0.0f;       // seconds spent in the current float
  bool floatUsed = false;          // a float was started since the last landing/bounce
  engine::Size windowSize;         // at construction
  engine::Size visibleSize;        // at construction
  float originX = 0.0f;            // x of the visible origin at construction
  engine::Sprite* puff = nullptr;  // child of the runner; null before initPlayer
  PlayerState state = PlayerState::RUNNING;
  Character character = Character::NORMAL;
  bool inAir = false;  // kept with its accessors; no game logic uses it
  bool floating = false;
  bool jumping = false;  // jump impulse applied while the touch is held
  // startJump's first step of impulse has not come yet.
  bool jumpStepDue = false;
  // The touch ended before that step: jumping ends right after it.
  bool jumpEndDue = false;
  float maxSpeed = 0.0f;
  bool colisionable = true;       // the enemy collision considers the runner
  int combo = 0;                  // enemies chained since the last landing
  int comboUsed = 0;              // score multiplier of the chain
  bool actualizarPuntaje = true;  // whether the next kill raises comboUsed
  bool samuseando = false;        // the SAMUS spin attack is on
  bool overEnd = false;           // a SAMUS runner flew too high (game layer)
};
