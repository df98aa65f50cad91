#pragma once

// The game layer: one run from its countdown to its game-over panel.
//
// Sections of game_layer.cpp, in order: factories and set-up; reset; the
// per-frame step; the screen (createGameScreen); balance and levels; input
// and shake; countdown, pause, game over, restart and leaving; the TV
// malfunction; scores, combos and the score texts.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/ref.h"
#include "engine/core/size.h"
#include "engine/core/vec2.h"
#include "engine/runtime/acceleration.h"
#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "engine/services/audio.h"
#include "game/balance.h"

namespace engine {
class Action;
class Label;
class LayerColor;
class LayerGradient;
class Menu;
class Node;
class ParticleSystem;
class Sprite;
class SpriteBatchNode;
class Touch;
}  // namespace engine

class EnemyManager;
class Player;
class Terrain;
class TVNoise;

// The game layer's state. 3 is not used.
enum class GameState : int32_t {
  COUNTDOWN = 0,  // from every reset until "GO!"
  PLAYING = 1,    // from "GO!" until the crash
  GAME_OVER = 2,  // from the crash until the next reset
  TUTORIAL = 4,   // from showTutorial until the next reset
};

// The layer that owns a run: the scrolling world (terrain, enemies, runner),
// the heads-up display, the pause and game-over screens, and the rules that
// tie them together. It is made once per game scene; Restart and Replay reset
// it in place.
//
// The per-frame step, in its fixed order: frame ratio; the game-over panel
// timer; nothing more while stopped or paused; music keep-alive; the TV
// malfunction; the hit-stop (which ends the step while it lasts); the enemy
// and power-up timers; the crash test; the runner's step; the scroll; the
// collisions (unless the runner has crashed); the runner's placement; the
// camera and the parallax scenery; the score display and the shake
// bookkeeping; the SAMUS height limit; the level advance. Every distance is
// multiplied by the frame ratio dt × 60; timers add dt. The step allocates
// nothing, except in a frame with a kill (the enemies make their death
// flights then) or one that writes a beaten best score to the settings store.
class GameLayer : public engine::Layer {
 public:
  // The game scene and its layer both carry this tag; no other scene does.
  static constexpr int kTag = 1;
  static constexpr float kHitStopSeconds = 0.5f;
  // Seconds of play after the landing that follows a shown combo during which
  // the multiplier stays frozen.
  static constexpr float kComboBonusSeconds = 1.75f;
  // Seconds of play before the first malfunction of a run (countdown
  // included), and after the start of each one.
  static constexpr float kFirstNoiseDelay = 40.0f;
  static constexpr float kNextNoiseDelay = 30.0f;
  // Shakes, each within a second of the one before, that repair the set.
  static constexpr int32_t kShakesToRepair = 7;
  // Back to the title screen: a fade into a second of static.
  static constexpr float kMenuFadeSeconds = 0.2f;
  static constexpr float kMenuStaticSeconds = 1.0f;
  // The night sky above the skyline picture: the colour of the picture's top
  // row, which the night fill continues up to the screen's top when the
  // camera follows a high jump, and the points by which the fill reaches
  // down over the picture so that no seam of the daytime sky shows.
  static constexpr engine::Color3B kNightSky{22, 16, 64};
  static constexpr float kNightSkyOverlap = 2.0f;

  // A scene tagged 1 whose only child is a new game layer, also tagged 1.
  static engine::Ptr<engine::Scene> scene();
  // A new layer, set up; null when the set-up fails.
  static engine::Ptr<GameLayer> create();

  // The seed every set-up gives srand48: by default the current time in
  // seconds; a set value (the host's --seed, replays, tests) replaces it for
  // every later set-up, and std::nullopt restores the clock.
  static void setSeedOverride(std::optional<long> seed);
  static long seedForSetUp();

  // The score text of the display: at least six digits, zero-padded
  // ("000007", "012000", "1234567"), written into a 100-byte buffer.
  static void formatScore(int32_t value, char (&text)[100]);

  virtual bool getPaused() const { return paused; }
  virtual bool getRunning() const { return running; }
  virtual GameState getState() const { return state; }
  bool isGamePlay() const { return state == GameState::PLAYING; }

  bool init() override;
  void update(float dt) override;
  void onExit() override;

  // Tells the terrain (and the enemies) that the run has started.
  void startGame();
  // Puts the layer back at the start of a run (not the actors: goToReset
  // resets those first).
  void resetGame();
  // Builds every node of the game screen, once.
  void createGameScreen();
  // Reads the levels of "balance.plist"; a file that cannot supply one is
  // fatal (see Balance).
  void guardarBalance();

  // --- Input (the listeners call these).
  bool onTouchBegan(engine::Touch* touch);  // always true: the touch is kept
  void onTouchEnded(engine::Touch* touch);
  void onAcceleration(const engine::Acceleration& sample);
  // Adds dt to the quiet time; at 1 s or more the shake count is forgotten
  // (returns true).
  bool updateShake(float dt);
  // Pauses (true) or resumes the shake label's wobble.
  void pauseShake(bool pause);

  // --- Flow (menu buttons and action callbacks).
  // One step of the countdown: 2 and 1 show that digit, 0 starts play with
  // "GO!", -1 ends the countdown and shows the display.
  void introCallback(engine::Node* sender, int value);
  void pauseGame(engine::Ref* sender, bool pause);  // sender may be null
  void pauseLabels(bool pause);
  void goToReset(engine::Ref* sender);     // Restart and Replay; sender may be null
  void goToMainMenu(engine::Ref* sender);  // Back to Menu; sender may be null
  void showTutorial(engine::Ref* sender);
  void charNormal(engine::Ref* sender);
  void charMario(engine::Ref* sender);
  void charKirby(engine::Ref* sender);
  void charSonic(engine::Ref* sender);
  void charRyu(engine::Ref* sender);
  // A freeze of the whole play for kHitStopSeconds (a power-up taken, a
  // guest form lost).
  void startHitStop();

  // --- Score and combos. Steps of the per-frame step, public so that tools
  // and tests can feed them the results of the collisions.
  // `kills` enemies killed this frame (> 0): the chain grows, the kills score
  // at the runner's multiplier, and a chain of two or more is shown.
  void scoreKills(int32_t kills);
  // `coins` taken this frame (> 0): 10 each, times the runner's multiplier
  // once it is 2 or more.
  void scoreCoins(int32_t coins);
  // The first frame on a roof after a jump: a single kill ends its chain (and
  // its multiplier, unless a combo is on show); after a shown combo the
  // multiplier is frozen for kComboBonusSeconds.
  void applyLandingRule();
  // Counts down the frozen multiplier's time; at its end the combo labels
  // slide away and the multiplier falls back.
  void updateComboTimer(float dt);

  // --- TV malfunction.
  // Shows or hides the static and starts or freezes its jitter together.
  void setNoise(bool on);
  // One frame of the flicker while a malfunction lasts.
  void startNoise(float dt);

  // --- Read-outs (tests, tools, the benchmark).
  Player* getPlayer() const { return player; }
  Terrain* getTerrain() const { return terrain; }
  EnemyManager* getEnemyManager() const { return enemyManager; }
  TVNoise* getTvNoise() const { return tvNoise; }
  engine::Label* getComboCountLabel() const { return comboCountLabel; }
  engine::Label* getComboLabel() const { return comboLabel; }
  const std::vector<engine::Label*>& getPointLabels() const { return pointLabels; }
  const std::vector<engine::Label*>& getCoinLabels() const { return coinLabels; }
  engine::SpriteBatchNode* getWorld() const { return world; }
  engine::Label* getCountdownLabel() const { return countdownLabel; }
  engine::Label* getScoreLabel() const { return scoreLabel; }
  engine::Label* getBestLabel() const { return bestLabel; }
  engine::Label* getFinalScoreLabel() const { return finalScoreLabel; }
  engine::Label* getFinalBestLabel() const { return finalBestLabel; }
  engine::Label* getShakeLabel() const { return shakeLabel; }
  engine::Menu* getPauseButtonMenu() const { return pauseButtonMenu; }
  engine::Menu* getPauseMenu() const { return pauseMenu; }
  engine::LayerColor* getPauseShade() const { return pauseShade; }
  engine::Menu* getGameOverMenu() const { return gameOverMenu; }
  engine::Sprite* getGameOverBackground() const { return gameOverBackground; }
  engine::Sprite* getHat() const { return hat; }
  engine::LayerColor* getNightSky() const { return nightSky; }
  const std::vector<Balance::Level>& getLevels() const { return levels; }
  int32_t getLevelIndex() const { return levelIndex; }
  int32_t getPointsTrigger() const { return pointsTrigger; }
  bool getLevelsExhausted() const { return levelsExhausted; }
  float getEnemyInterval() const { return enemyInterval; }
  float getPowerUpInterval() const { return powerUpInterval; }
  float getEnemyTimer() const { return enemyTimer; }
  float getPowerUpTimer() const { return powerUpTimer; }
  float getHitStop() const { return hitStop; }
  bool getHitStopFresh() const { return hitStopFresh; }
  bool getGameOverPending() const { return gameOverPending; }
  int32_t getScore() const { return score; }
  int32_t getBestScore() const { return bestScore; }
  // Sets the score as kills and coins would (tests, tools).
  void setScore(int32_t value) { score = value; }
  bool getLanded() const { return landed; }
  int32_t getCombo() const { return combo; }
  int32_t getComboUsed() const { return comboUsed; }
  int32_t getLastComboShown() const { return lastComboShown; }
  bool getComboShowing() const { return comboShowing; }
  bool getComboTimerArmed() const { return comboTimerArmed; }
  float getComboTimer() const { return comboTimer; }
  int32_t getShakeCount() const { return shakeCount; }
  float getShakeQuietTime() const { return shakeQuietTime; }
  bool getTvOk() const { return tvOk; }
  float getNoiseDelay() const { return noiseDelay; }
  float getNoiseDelayTimer() const { return noiseDelayTimer; }
  int32_t getNoisePhase() const { return noisePhase; }
  float getNoiseTimer() const { return noiseTimer; }
  engine::Audio::Handle getNoiseSoundId() const { return noiseSoundId; }
  float getFrameScale() const { return frameScale; }

 protected:
  GameLayer() = default;

 private:
  // The steps of the game-over flow.
  void gameOver();
  void showGameOverPanel();
  // Applies levels[levelIndex] and reads the next trigger.
  void applyLevel();
  // The four countdown sequences, made anew; the previous ones released.
  void buildCountdown();
  // The score display of the per-frame step.
  void refreshScoreDisplay();
  // Puts the combo labels up with "<combo>-hit" and zooms them in.
  void showCombo();
  // The TV malfunction's part of the per-frame step: the delay counted while
  // the picture is clear, the flicker while it is not.
  void scheduleMalfunction(float dt);
  // Ends a hit-stop whose freeze has paused the actors: they are released
  // and the puff is hidden.
  void releaseHitStop();
  // The jump sound and picture of the runner's form.
  void playJumpEffects();
  // Fits the night fill between the skyline picture's top and the visible
  // top for the camera of this frame; hidden when the picture reaches the
  // visible top.
  void placeNightSky();

  // --- Timing and screen.
  float baseFrameTime = 1.0f / 60.0f;  // seconds, set by createGameScreen
  float frameScale = 1.0f;             // dt / baseFrameTime of this frame
  engine::Size winSize;                // window (design) size, points
  engine::Size visibleSize;            // W x H, points
  float originX = 0.0f;                // x of the visible origin
  // y of the visible origin: 0 up to 16:9, the band cropped below on a wider
  // frame. Screen elements stand at fractions of H above it.
  float originY = 0.0f;
  float panelScale = 1.0f;          // the game-over panel's scale: 1, or H / window H when smaller
  float screenHeightFactor = 0.0f;  // "ScreenHeightFactor": 1, 0.5 or 0.25

  // --- World and scenery. Children of the scene graph; not owning.
  engine::SpriteBatchNode* world = nullptr;  // its y is the camera
  Terrain* terrain = nullptr;
  EnemyManager* enemyManager = nullptr;
  Player* player = nullptr;
  engine::Sprite* background = nullptr;
  engine::Sprite* lamps = nullptr;
  std::array<engine::Sprite*, 4> clouds = {};
  engine::LayerGradient* skyGradient = nullptr;
  // Our own night fill over the sky gradient, under the world (see kNightSky).
  engine::LayerColor* nightSky = nullptr;
  engine::Sprite* hat = nullptr;
  // The hat's flight at a crash, made once: a 660° turn and a jump, both 2 s.
  engine::Ptr<engine::Action> hatSpin;
  engine::Ptr<engine::Action> hatJump;

  // --- Display. Nodes are children (not owning); actions are retained.
  engine::Label* scoreLabel = nullptr;
  engine::Label* scoreCaption = nullptr;
  engine::Label* bestLabel = nullptr;
  engine::Label* bestCaption = nullptr;
  engine::Label* comboCountLabel = nullptr;
  engine::Label* comboLabel = nullptr;
  engine::Ptr<engine::Action> comboExitAction;  // move right by W/2 in 0.2 s
  // Copies made once with comboExitAction, so that no frame of play makes an
  // action: comboExitAction's copy for comboLabel, and the 0.2 s zoom to 1.3
  // of a shown combo with its copy.
  engine::Ptr<engine::Action> comboExitCopy;
  engine::Ptr<engine::Action> comboZoom;
  engine::Ptr<engine::Action> comboZoomCopy;
  std::vector<engine::Label*> pointLabels;  // 6, lent to the enemy manager
  std::vector<engine::Label*> coinLabels;   // 6, lent to the terrain
  engine::Label* countdownLabel = nullptr;
  engine::Ptr<engine::Action> countdownFrom3;  // rebuilt at every reset
  engine::Ptr<engine::Action> countdownFrom2;
  engine::Ptr<engine::Action> countdownFrom1;
  engine::Ptr<engine::Action> countdownGo;
  engine::Menu* pauseButtonMenu = nullptr;
  engine::Menu* pauseMenu = nullptr;
  engine::LayerColor* pauseShade = nullptr;
  engine::Sprite* gameOverBackground = nullptr;
  engine::Menu* gameOverMenu = nullptr;
  engine::Label* finalScoreLabel = nullptr;
  engine::Label* finalBestLabel = nullptr;
  engine::ParticleSystem* particlesLeft = nullptr;
  engine::ParticleSystem* particlesRight = nullptr;
  engine::Label* shakeLabel = nullptr;
  engine::Ptr<engine::Action> shakeWobble;  // the prompt's endless wobble
  TVNoise* tvNoise = nullptr;               // the static over the run; child

  // --- Run state.
  GameState state = GameState::COUNTDOWN;
  bool running = false;          // the per-frame step works only while true
  bool paused = false;           // set and cleared only by pauseGame
  float enemyInterval = 0.0f;    // seconds, from the level
  float enemyTimer = 0.0f;       // seconds counted towards it
  float powerUpInterval = 0.0f;  // seconds, from the level
  float powerUpTimer = 0.0f;     // seconds counted towards it
  float hitStop = 0.0f;          // seconds left of a freeze; 0 when none
  bool hitStopFresh = true;      // the freeze has not yet paused the actors
  bool gameOverPending = false;  // the panel waits gameOverDelay after the crash
  float gameOverTimer = 0.0f;    // seconds since the crash
  float gameOverDelay = 0.0f;    // seconds (2)

  // --- Score and combo.
  int32_t score = 0;
  int32_t bestScore = 0;
  int32_t combo = 0;
  int32_t comboUsed = 0;
  int32_t lastComboShown = 0;
  bool landed = true;  // the runner has stood on a roof since its last jump
  bool comboShowing = false;
  bool comboTimerArmed = true;
  float comboTimer = 0.0f;  // seconds

  // --- TV malfunction and shake.
  bool tvOk = true;
  float noiseDelay = 40.0f;      // seconds of play before the next malfunction
  float noiseDelayTimer = 0.0f;  // seconds counted towards it
  float noiseTimer = 0.0f;       // seconds in the current flicker phase
  int32_t noisePhase = 1;        // 1 start a burst, 2 static on, 3 static off
  engine::Audio::Handle noiseSoundId = 0;
  std::array<double, 3> shakeNow = {};   // last sample × 4: x, y, z
  std::array<double, 3> shakePrev = {};  // the sample before
  int32_t shakeCount = 0;                // shakes counted, each within 1 s of the last
  float shakeQuietTime = 0.0f;           // seconds of play since the last shake

  // --- Levels.
  std::vector<Balance::Level> levels;  // every level of the balance file, checked
  int32_t levelIndex = 0;              // the next level to apply
  int32_t pointsTrigger = 0;           // the score to beat for it
  bool levelsExhausted = false;        // the last level has been applied

  // --- Score texts, kept so that a frame sets a label only when its text
  // changes (and so allocates nothing).
  char scoreText[100] = {};
  char bestText[100] = {};
  int32_t shownScore = -1;  // the score scoreText holds; -1 = none yet
};
