// Every gap the terrain can make stays jumpable for the plain runner at
// every speed a level of "balance.plist" reaches. The runner's motion and
// the roof and wall rules are stepped frame by frame as the game steps
// them, at the ipadhd scale (height factor 1, tiles of 256 points), over
// every take-off point and every length of touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "asset_files.h"
#include "engine/assets/file_utils.h"

namespace assets::testing {
namespace {

constexpr double kTile = 256;     // window height / 6
constexpr float kJumpForce = 42;  // points per nominal frame
constexpr float kGravity = 1.5f;  // per nominal frame, each frame
constexpr float kTerminal = 70;   // fastest fall

struct Roof {
  double left, right;
  int top;  // roof line, whole points
};

Roof building(double left, int columns, int rows) {
  return {left, left + columns * kTile, static_cast<int>(rows * kTile + 0.49 * kTile)};
}

enum class Outcome { LANDED, CRASHED, PUSHED_BACK, FELL };

// A runner of the given collision box running along roof `from` at `speed`
// points per frame. It touches down `touchFrame` frames after standing at
// from.left and lets go `holdFrames` later (0: it never jumps and runs off
// the edge). Follows the game's order: the runner's step, the scroll, the
// landing pass, the wall pass, the placement.
Outcome run(const Roof& from, const Roof& to, double speed, double boxWidth, double boxHeight,
            int touchFrame, int holdFrames) {
  // Vertical values in single precision, as the game keeps them, so the
  // truncated edges come out as the game's do.
  const float height = static_cast<float>(boxHeight);
  double x = from.left + boxWidth / 2;              // the runner's centre in terrain coordinates
  float y = static_cast<float>(from.top) + height;  // its top
  float vy = 0;
  bool airborne = false, jumping = false;
  const Roof roofs[2] = {from, to};
  for (int frame = 0; frame < 2000; ++frame) {
    if (holdFrames > 0 && frame == touchFrame && !airborne) jumping = true;
    if (frame == touchFrame + holdFrames) jumping = false;
    vy -= kGravity;
    if (jumping) {
      airborne = true;
      vy += 0.15f * kJumpForce;
      if (vy > kJumpForce) jumping = false;
    }
    vy = std::max(vy, -kTerminal);
    float nextY = y + vy;
    x += speed;
    const int top = static_cast<int>(y), bottom = static_cast<int>(y - height);
    const int nextTop = static_cast<int>(nextY), nextBottom = static_cast<int>(nextY - height);
    const double left = x - boxWidth / 2, right = x + boxWidth / 2;

    int landedOn = -1;
    for (int i = 0; i < 2 && landedOn < 0; ++i) {
      const Roof& r = roofs[i];
      if (right >= r.left && left <= r.right && bottom >= r.top && nextBottom <= r.top &&
          top > r.top) {
        nextY = static_cast<float>(r.top) + height;
        vy = 0;
        landedOn = i;
      }
    }
    for (const Roof& r : roofs) {
      const bool overlaps = (bottom < r.top && top > 0) || (nextBottom < r.top && nextTop > 0);
      if (overlaps && right >= r.left && left < r.left)
        return static_cast<float>(bottom) + height * 0.2f < static_cast<float>(r.top)
                   ? Outcome::CRASHED
                   : Outcome::PUSHED_BACK;
    }
    airborne = landedOn < 0;
    if (landedOn == 1) return Outcome::LANDED;
    y = nextY;
    if (y < 0 || left > to.right) return Outcome::FELL;
  }
  return Outcome::FELL;
}

// Whether some take-off point on `from` and some touch length carry the
// runner cleanly onto `to`.
bool jumpable(const Roof& from, const Roof& to, double speed, double boxWidth, double boxHeight) {
  const int runway = static_cast<int>((from.right - from.left) / speed) + 1;
  // Running off the edge needs no touch; then the longest touches first,
  // from the edge backwards, where a crossing is likeliest.
  if (run(from, to, speed, boxWidth, boxHeight, 0, 0) == Outcome::LANDED) return true;
  for (int hold = 12; hold >= 1; --hold)
    for (int touch = runway; touch >= 0; --touch)
      if (run(from, to, speed, boxWidth, boxHeight, touch, hold) == Outcome::LANDED) return true;
  return false;
}

class BalanceJumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The plain runner's collision box: 0.4 of its frame's width, 0.97 of its height.
    const PixelSize frame = sheetFrameSize("ipadhd", "NormalCorre1.png");
    ASSERT_GT(frame.width, 0);
    boxWidth_ = 0.4 * frame.width;
    boxHeight_ = 0.97 * frame.height;
    const engine::ValueVector levels = engine::FileUtils::getInstance()->getValueVectorFromFile(
        assetPath("ipadhd", "balance.plist").string());
    ASSERT_FALSE(levels.empty());
    for (const engine::Value& level : levels) {
      const engine::ValueMap& map = level.asValueMap();
      topSpeeds_.push_back(map.at("Player").asValueMap().at("Speed").asDouble());
      const engine::ValueMap& widths = map.at("Terrain").asValueMap().at("Widths").asValueMap();
      int narrowest = 4;
      for (int w = 4; w >= 2; --w)
        if (widths.at("Widths" + std::to_string(w)).asInt() > 0) narrowest = w;
      narrowest_.push_back(narrowest);
    }
  }

  double boxWidth_ = 0, boxHeight_ = 0;
  std::vector<double> topSpeeds_;
  std::vector<int> narrowest_;  // the narrowest building each level makes, columns
};

TEST_F(BalanceJumpTest, EveryGapIsJumpableAtEveryLevelsSpeeds) {
  // A run starts at 8 points per frame and speeds up to each level's top;
  // levels only raise the top. Gaps are 2 columns, and 3 only once the run
  // has scrolled 10000 points, long after the first top speed is reached.
  const double firstTop = topSpeeds_.front();
  for (size_t k = 0; k < topSpeeds_.size(); ++k) {
    const double slowest = k == 0 ? 8.0 : topSpeeds_[k - 1];
    std::vector<double> speeds;
    for (double v = slowest; v < topSpeeds_[k]; v += 0.5) speeds.push_back(v);
    speeds.push_back(topSpeeds_[k]);
    const int columns = narrowest_[k];
    for (const double speed : speeds)
      for (const int gap : {2, 3}) {
        if (gap == 3 && speed < firstTop) continue;
        // A building is at most one row higher than the one before the gap.
        for (int fromRows = 1; fromRows <= 4; ++fromRows)
          for (int toRows = 1; toRows <= std::min(4, fromRows + 1); ++toRows) {
            const Roof from = building(0, columns, fromRows);
            const Roof to = building(from.right + gap * kTile, columns, toRows);
            EXPECT_TRUE(jumpable(from, to, speed, boxWidth_, boxHeight_))
                << "level " << k << " at speed " << speed << ": a " << gap << "-column gap from "
                << fromRows << " rows to " << toRows << " rows";
          }
      }
  }
}

TEST_F(BalanceJumpTest, TheCheckRefusesWhatNoJumpReaches) {
  // Too wide to cross at the start speed, and four rows up a sheer wall:
  // the search must say no.
  const Roof from = building(0, 2, 1);
  EXPECT_FALSE(jumpable(from, building(from.right + 6 * kTile, 2, 1), 8, boxWidth_, boxHeight_));
  EXPECT_FALSE(jumpable(from, building(from.right, 2, 5), 8, boxWidth_, boxHeight_));
  // While a plain hop from the edge onto the same height just works.
  EXPECT_TRUE(jumpable(from, building(from.right + 2 * kTile, 2, 1), topSpeeds_.back(), boxWidth_,
                       boxHeight_));
}

}  // namespace
}  // namespace assets::testing
