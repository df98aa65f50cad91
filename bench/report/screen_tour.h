#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "autoplay.h"
#include "engine_input.h"

class GameSession;
class GameLayer;
namespace engine {
class Node;
}

// A player's way through every screen of the game on the headless backend,
// counting the draw calls of each frame by the screen it shows: the loading
// screen, the title screen with and without its credits, the five tutorial
// pages, the static into a run, the countdown, two minutes of a run played
// by the bot (enemies, coins, power-ups and the television's malfunction),
// the pause menu and the game-over panel. Frames of a scene fade, when two
// screens draw at once, are counted apart.
class ScreenTour {
 public:
  enum class Screen {
    LOADING,
    MENU,
    CREDITS,
    TUTORIAL,
    NOISE_TRANSITION,
    COUNTDOWN,
    RUN,
    PAUSE,
    GAME_OVER,
    FADE,
    OTHER,
  };
  static constexpr size_t kScreens = static_cast<size_t>(Screen::OTHER) + 1;

  struct Tally {
    uint64_t frames = 0;
    uint64_t drawCalls = 0;  // summed over the frames
    size_t mostDrawCalls = 0;
    size_t mostQuads = 0;
  };

  // What the run's frames held, so the figure is known to cover them.
  struct RunContents {
    uint64_t withEnemies = 0;
    uint64_t withCoins = 0;
    uint64_t withPowerUps = 0;
    uint64_t withStatic = 0;  // the television's malfunction
    uint64_t withGuestForm = 0;
  };

  static constexpr int kRunFrames = 2 * 60 * 60;  // of play to count

  explicit ScreenTour(GameSession& session);

  // The whole tour; false with a message when a screen never came up.
  bool run(std::string& error);

  const Tally& tally(Screen screen) const { return tallies_[static_cast<size_t>(screen)]; }
  const RunContents& runContents() const { return contents_; }
  // The draw calls of the run's busiest frame, one line each: texture,
  // blend mode and quads.
  const std::string& busiestRunFrame() const { return busiestRunFrame_; }
  static const char* nameOf(Screen screen);

 private:
  Screen classify() const;
  GameLayer* runningGame() const;  // may be null
  // One frame, tallied by the screen it drew.
  void step();
  void stepFrames(int count);
  template <typename Done>
  bool stepUntil(Done done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      step();
    }
    return done();
  }
  bool shows(Screen screen) const;
  // Presses a menu item with a finger of the tour's own.
  void press(engine::Node* item);
  void noteRunFrame(const GameLayer& layer);
  void describeBusiestFrame();

  bool tourMenus(std::string& error);
  bool tourRun(std::string& error);

  GameSession& session_;
  EngineInput input_;
  Autoplay bot_;
  std::array<Tally, kScreens> tallies_{};
  RunContents contents_;
  std::string busiestRunFrame_;
};
