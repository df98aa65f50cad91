#pragma once

#include <array>
#include <cstdint>
#include <random>

#include "engine/core/vec2.h"

class GameLayer;
class InputSink;
class MainMenuLayer;
class TutorialLayerA1;
namespace engine {
class Menu;
class Node;
}  // namespace engine

// A player that plays by itself: it watches the screen through the game's
// public getters (the runner's box, state, form and speed, the roofs,
// enemies and coins ahead, the menus and prompts that are shown) and acts
// only through touches and accelerometer samples, one finger of its own.
//
// From the title screen it presses play (and reads the tutorial through
// to its end when it goes there); in a run it jumps over gaps and
// walls and onto enemies, holding the touch as long as the jump needs,
// floats a guest form out of a bad fall, takes coins on the way, and shakes
// when the television breaks. On the game-over panel it presses Replay.
//
// How high and far the runner jumps it learns by watching it: it starts
// from rough guesses scaled to the screen and corrects them from the
// runner's vertical speed on every frame in the air.
//
// With `runnerOnly` on it plays runs only and leaves every button and
// every shake to someone else.
//
// With `mischief` on (soak runs) it also pauses and resumes, restarts,
// leaves for the menu, opens the credits and the tutorial, sends the app to
// the background and back, and gives up a run after a while, all at random moments drawn from its
// own generator (never the game's).
class Autoplay {
 public:
  struct Options {
    uint32_t seed = 1;  // of the bot's own generator
    bool mischief = false;
    // Plays the runner only: jumps and floats in a run, but presses no
    // button (play, Replay, pause items, tutorial) and never shakes, so
    // that a player or a test beside it does those (browser tests).
    bool runnerOnly = false;
    int finger = 11;  // touch id, apart from the mouse's and the keys'
  };

  // What the bot has done, for tests and the soak run's checks.
  struct Stats {
    uint64_t jumps = 0;
    uint64_t floats = 0;
    uint64_t shakeSamples = 0;
    uint64_t playPresses = 0;      // the title screen's play button
    uint64_t tutorialPresses = 0;  // the title screen's tutorial button
    uint64_t creditsPresses = 0;   // the title screen's credits button
    uint64_t pageTurns = 0;        // the tutorial's next and close buttons
    uint64_t replayPresses = 0;    // the game-over panel's Replay
    uint64_t restartPresses = 0;   // the pause menu's Restart
    uint64_t menuPresses = 0;      // Back to Menu, from either menu
    uint64_t pauses = 0;
    uint64_t resumes = 0;
    uint64_t backgrounds = 0;
  };

  explicit Autoplay(const Options& options);

  // Once per turn of the frame loop, before the frame is stepped.
  void beforeFrame(InputSink& input);

  const Stats& stats() const { return stats_; }

 private:
  // Runner, roofs, enemies and coins, in scene coordinates.
  struct Span {
    float left, right, bottom, top;
  };
  static constexpr int kMaxBlocks = 24;
  static constexpr int kMaxEnemies = 8;
  static constexpr int kMaxCoins = 64;
  struct Outcome {
    bool safe = false;
    bool stomp = false;
    int coins = 0;
  };

  void playTitle(InputSink& input, MainMenuLayer& title);
  void playTutorial(InputSink& input, TutorialLayerA1& tutorial);
  // Counts down the time a player takes to read a screen; true when it is
  // time to press something.
  bool readScreen(int lo, int hi);
  void playGame(InputSink& input, GameLayer& layer);
  void playRun(InputSink& input, GameLayer& layer);
  void mischiefInRun(InputSink& input, GameLayer& layer);
  void choosePauseItem(InputSink& input, GameLayer& layer);
  void chooseGameOverItem(InputSink& input, GameLayer& layer);

  // Observation and the learnt motion.
  bool look(GameLayer& layer);
  void learn(GameLayer& layer);
  // The runner's path if it jumps after `delay` frames and holds the touch
  // `hold` frames (delay < 0: it does not jump; airborne: it is already in
  // the air and does nothing).
  Outcome simulate(int delay, int hold, bool airborne) const;
  void decideJump(InputSink& input);

  void tap(InputSink& input, const engine::Vec2& at);
  void press(InputSink& input, engine::Node* item);
  void holdFinger(InputSink& input, const engine::Vec2& at, int frames);
  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }
  int between(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  Options options_;
  std::mt19937 rng_;
  Stats stats_;

  // The finger.
  bool fingerDown_ = false;
  int fingerFrames_ = 0;  // frames until it lifts
  engine::Vec2 fingerAt_;
  int waitFrames_ = 0;  // before pressing a button on a shown screen
  bool waiting_ = false;
  int backgroundTicks_ = 0;  // > 0 while the bot has sent the app away
  bool shakeSign_ = false;

  // Per run.
  const GameLayer* layer_ = nullptr;  // the run being played; not owning
  int playFrames_ = 0;                // frames of play in this run
  int giveUpAfter_ = 0;               // mischief: frames of play, 0 = never
  bool floatTapped_ = false;          // this airtime
  bool jumpHeld_ = false;             // our touch started the current jump

  // Seen this frame.
  Span runner_{};
  float speed_ = 0;  // points per nominal frame
  float vy_ = 0;
  bool airborne_ = false;
  bool guestForm_ = false;
  std::array<Span, kMaxBlocks> roofs_{};  // buildings only
  int roofCount_ = 0;
  float knownRight_ = 0;  // right end of the known terrain
  std::array<Span, kMaxEnemies> enemies_{};
  int enemyCount_ = 0;
  std::array<Span, kMaxCoins> coins_{};
  int coinCount_ = 0;

  // Learnt motion, points per nominal frame.
  float gravity_ = 0;
  float rise_ = 0;  // net gain in vertical speed per frame while held
  float jumpTop_ = 0;
  float terminal_ = 0;
  float prevVy_ = 0;
  bool prevAirborne_ = false;
  bool prevJumping_ = false;
};
