// Every gap the terrain can make stays jumpable for the plain runner at
// every speed a level of "balance.plist" reaches, and every drop within a
// group lands on the lower roof instead of overshooting it. The runner's
// motion and the roof and wall rules are stepped frame by frame as the game
// steps them, in each folder's points (tiles of window height / 6, speeds
// and forces times the height factor), over every take-off point and every
// length of touch.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "asset_files.h"
#include "engine/assets/file_utils.h"

namespace assets::testing {
namespace {

// One folder's scale: its tile and the runner's forces.
struct Scale {
  std::string folder;
  float heightFactor;
  int tile;  // points, window height / 6
  float jumpForce() const { return 42 * heightFactor; }
  float gravity() const { return 1.5f * heightFactor; }
  float terminal() const { return 70 * heightFactor; }
};

const Scale kScales[] = {{"ipadhd", 1.0f, 256}, {"ipad", 0.5f, 128}, {"iphone", 0.25f, 64}};

struct Roof {
  double left, right;
  int top;  // roof line, whole points
};

Roof building(const Scale& s, double left, int columns, int rows) {
  return {left, left + columns * s.tile,
          static_cast<int>(static_cast<float>(rows * s.tile) + static_cast<float>(s.tile) * 0.49f)};
}

// The plain runner: its collision box and the folder it runs in.
struct Runner {
  Scale scale;
  double boxWidth, boxHeight;
};

enum class Outcome { LANDED, CRASHED, PUSHED_BACK, FELL };

// A runner of the given collision box running along roof `from` at `speed`
// points per frame. It touches down `touchFrame` frames after standing at
// from.left and lets go `holdFrames` later (0: it never jumps and runs off
// the edge). Follows the game's order: the runner's step, the scroll, the
// landing pass, the wall pass, the placement.
Outcome run(const Roof& from, const Roof& to, double speed, const Runner& runner, int touchFrame,
            int holdFrames) {
  // Vertical values in single precision, as the game keeps them, so the
  // truncated edges come out as the game's do.
  const double boxWidth = runner.boxWidth;
  const float height = static_cast<float>(runner.boxHeight);
  const float jumpForce = runner.scale.jumpForce(), gravity = runner.scale.gravity();
  double x = from.left + boxWidth / 2;              // the runner's centre in terrain coordinates
  float y = static_cast<float>(from.top) + height;  // its top
  float vy = 0;
  bool airborne = false, jumping = false;
  const Roof roofs[2] = {from, to};
  for (int frame = 0; frame < 2000; ++frame) {
    if (holdFrames > 0 && frame == touchFrame && !airborne) jumping = true;
    if (frame == touchFrame + holdFrames) jumping = false;
    vy -= gravity;
    if (jumping) {
      airborne = true;
      vy += 0.15f * jumpForce;
      if (vy > jumpForce) jumping = false;
    }
    vy = std::max(vy, -runner.scale.terminal());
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
bool jumpable(const Roof& from, const Roof& to, double speed, const Runner& runner) {
  const int runway = static_cast<int>((from.right - from.left) / speed) + 1;
  // Running off the edge needs no touch; then the longest touches first,
  // from the edge backwards, where a crossing is likeliest.
  if (run(from, to, speed, runner, 0, 0) == Outcome::LANDED) return true;
  for (int hold = 12; hold >= 1; --hold)
    for (int touch = runway; touch >= 0; --touch)
      if (run(from, to, speed, runner, touch, hold) == Outcome::LANDED) return true;
  return false;
}

class BalanceJumpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const Scale& scale : kScales) {
      // The plain runner's collision box: 0.4 of its frame's width, 0.97 of its height.
      const PixelSize frame = sheetFrameSize(scale.folder, "NormalCorre1.png");
      ASSERT_GT(frame.width, 0) << scale.folder;
      runners_.push_back({scale, 0.4 * frame.width, 0.97 * frame.height});
    }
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

  // The speeds of level k at the ipadhd scale: a run starts at 8 points per
  // frame and speeds up to each level's top; levels only raise the top.
  std::vector<double> speedsOf(size_t k) const {
    const double slowest = k == 0 ? 8.0 : topSpeeds_[k - 1];
    std::vector<double> speeds;
    for (double v = slowest; v < topSpeeds_[k]; v += 0.5) speeds.push_back(v);
    speeds.push_back(topSpeeds_[k]);
    return speeds;
  }

  std::vector<Runner> runners_;
  std::vector<double> topSpeeds_;
  std::vector<int> narrowest_;  // the narrowest building each level makes, columns
};

TEST_F(BalanceJumpTest, EveryGapIsJumpableAtEveryLevelsSpeeds) {
  // Gaps are 2 columns, and 3 only once the run has scrolled 10000 points,
  // long after the first top speed is reached.
  const double firstTop = topSpeeds_.front();
  for (const Runner& runner : runners_)
    for (size_t k = 0; k < topSpeeds_.size(); ++k)
      for (const double speed : speedsOf(k))
        for (const int gap : {2, 3}) {
          if (gap == 3 && speed < firstTop) continue;
          // A building is at most one row higher than the one before the gap.
          for (int fromRows = 1; fromRows <= 4; ++fromRows)
            for (int toRows = 1; toRows <= std::min(4, fromRows + 1); ++toRows) {
              const Scale& s = runner.scale;
              const Roof from = building(s, 0, narrowest_[k], fromRows);
              const Roof to = building(s, from.right + gap * s.tile, narrowest_[k], toRows);
              EXPECT_TRUE(jumpable(from, to, speed * s.heightFactor, runner))
                  << s.folder << ", level " << k << " at speed " << speed << ": a " << gap
                  << "-column gap from " << fromRows << " rows to " << toRows << " rows";
            }
        }
}

TEST_F(BalanceJumpTest, DropsWithinAGroupLandOnTheLowerRoof) {
  // A building may be any number of rows lower than the one before it; a
  // fast runner that sails over a narrow lower roof falls into whatever
  // comes after it.
  for (const Runner& runner : runners_)
    for (size_t k = 0; k < topSpeeds_.size(); ++k)
      for (const double speed : speedsOf(k))
        for (int fromRows = 2; fromRows <= 4; ++fromRows)
          for (int toRows = 1; toRows < fromRows; ++toRows) {
            const Scale& s = runner.scale;
            const Roof from = building(s, 0, narrowest_[k], fromRows);
            const Roof to = building(s, from.right, narrowest_[k], toRows);
            EXPECT_TRUE(jumpable(from, to, speed * s.heightFactor, runner))
                << s.folder << ", level " << k << " at speed " << speed << ": from " << fromRows
                << " rows down onto " << narrowest_[k] << " columns of " << toRows << " rows";
          }
}

TEST_F(BalanceJumpTest, TheCheckRefusesWhatNoJumpReaches) {
  const Runner& runner = runners_.front();
  const Scale& s = runner.scale;
  // Too wide to cross at the start speed, four rows up a sheer wall, and a
  // narrow roof far below at a speed that sails over it: the search must
  // say no.
  const Roof from = building(s, 0, 2, 1);
  EXPECT_FALSE(jumpable(from, building(s, from.right + 6 * s.tile, 2, 1), 8, runner));
  EXPECT_FALSE(jumpable(from, building(s, from.right, 2, 5), 8, runner));
  const Roof high = building(s, 0, 2, 4);
  EXPECT_FALSE(jumpable(high, building(s, high.right, 2, 1), 30, runner));
  // While a plain hop from the edge onto the same height just works.
  EXPECT_TRUE(jumpable(from, building(s, from.right + 2 * s.tile, 2, 1), 20, runner));
}

}  // namespace
}  // namespace assets::testing
