#pragma once

#include <cstdint>
#include <vector>

#include "autoplay.h"
#include "engine_input.h"

class Enemy;
class GameLayer;
class GameSession;

// Counts the chances at a combo that the placed enemies offer while the bot
// plays, and the combos the bot makes. A chance is a fact about where the
// enemies stand, not about the bot: a newly placed enemy makes one with the
// enemy placed before it when that one still stands, and the runner stomping
// the first would come down on the second within the bounce the stomp
// gives (at the speed and the height difference of that moment). Two
// enemies on one spot are a chance too: one landing stomps both.
class ComboChances {
 public:
  struct Level {
    double playSeconds = 0;
    uint64_t deployed = 0;
    uint64_t chances = 0;
  };
  struct Result {
    std::vector<Level> levels;  // by level index
    uint64_t stomps = 0;
    uint64_t combos = 0;  // chains of two or more kills shown
    uint64_t runs = 0;    // crashes the bot replayed from
  };

  explicit ComboChances(GameSession& session);

  // Brings the game up and plays `frames` frames of 1/60 s.
  bool measure(int frames, Result& out);

 private:
  void turn(GameLayer& layer, Result& out);
  // Whether the runner's bounce off `first` comes down on `second`.
  static bool withinOneBounce(const GameLayer& layer, const Enemy& first, const Enemy& second);

  GameSession& session_;
  EngineInput input_;
  Autoplay bot_;
  const Enemy* lastPlaced_ = nullptr;
  size_t activeBefore_ = 0;
  int32_t comboShownBefore_ = 0;
  int32_t comboBefore_ = 0;
};
