// The skyline picture carries the whole night sky the camera can show: with
// the runner at the highest point any form can reach, every row of the
// screen is still the picture's own night sky, never the run's daytime
// gradient behind it. Its colours continue those a resting camera shows,
// without a visible step, and nothing in it is big enough to be seen twice
// where the two skylines stand side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "asset_files.h"
#include "asset_manifest.h"

namespace assets::testing {
namespace {

using Colour = std::array<int, 3>;

struct ArtSize {
  std::string folder;
  double windowHeight;  // points
  double heightFactor;  // the runner's distances and forces scale with it
};

const ArtSize kArtSizes[] = {{"iphone", 384, 0.25}, {"ipad", 768, 0.5}, {"ipadhd", 1536, 1.0}};

// The highest bottom a spin-jumping guest form reaches: a fresh spin jump
// (0.75 of the jump force) at every frame from a high roof until its bottom
// passes 3.25 window heights, where it is knocked back into the plain form
// and coasts up on what speed it has left. `ratio` is the frame time in
// nominal frames (the longest frame the engine counts is 3).
double highestBottom(const ArtSize& a, double ratio) {
  const double jumpForce = 42 * a.heightFactor, gravity = 1.5 * a.heightFactor;
  double bottom = 0.75 * a.windowHeight, vy = 0, highest = bottom;
  bool spinning = true;
  for (int frame = 0; frame < 100000; ++frame) {
    if (spinning) vy = 0.75 * jumpForce;
    vy -= gravity * ratio;
    bottom += vy * ratio;
    highest = std::max(highest, bottom);
    if (spinning && bottom > 3.25 * a.windowHeight) spinning = false;
    if (!spinning && vy < 0) break;
  }
  return highest;
}

// The world's y offset when the runner's top is at `top`: the camera
// follows the runner above 0.6 window heights, at 0.8 of its climb.
double cameraFor(const ArtSize& a, double top) {
  return top > 0.6 * a.windowHeight ? (0.6 * a.windowHeight - top) * 0.8 : 0;
}

const uint8_t* pixel(const Picture& p, int x, int y) {
  return &p.rgba[4 * (static_cast<size_t>(y) * p.width + x)];
}

// The median colour of a picture row, channel by channel: stars and dither
// leave it alone.
Colour rowMedian(const Picture& p, int row) {
  Colour out{};
  std::vector<int> values(static_cast<size_t>(p.width));
  for (int c = 0; c < 3; ++c) {
    for (int x = 0; x < p.width; ++x) values[static_cast<size_t>(x)] = pixel(p, x, row)[c];
    std::nth_element(values.begin(), values.begin() + p.width / 2, values.end());
    out[static_cast<size_t>(c)] = values[static_cast<size_t>(p.width / 2)];
  }
  return out;
}

int distance(const Colour& a, const Colour& b) {
  int d = 0;
  for (size_t c = 0; c < 3; ++c) d = std::max(d, std::abs(a[c] - b[c]));
  return d;
}

class NightSkyTest : public ::testing::TestWithParam<ArtSize> {
 protected:
  void SetUp() override {
    const Picture sheet = decodePng(assetPath(GetParam().folder, "sprite_sheet.png"));
    ASSERT_GT(sheet.width, 0);
    skyline_ = sheetFramePicture(GetParam().folder, sheet, "background_1.png");
    ASSERT_GT(skyline_.width, 0);
    runnerHeight_ = 0.97 * sheetFrameSize(GetParam().folder, "NormalCorre1.png").height;
    ASSERT_GT(runnerHeight_, 0);
  }

  // The picture row drawn at world height y (points above its bottom), or
  // -1 above the picture, where the gradient would show.
  int rowAt(double y) const {
    const int fromBottom = static_cast<int>(std::floor(y));
    return fromBottom < skyline_.height ? skyline_.height - 1 - fromBottom : -1;
  }

  // The night palette: the sky rows a resting camera shows above the towers
  // (the top 0.4 of the screen).
  std::vector<Colour> restingPalette() const {
    std::vector<Colour> palette;
    const double h = GetParam().windowHeight;
    for (double y = 0.6 * h; y < h; y += 1) palette.push_back(rowMedian(skyline_, rowAt(y)));
    return palette;
  }

  Picture skyline_;
  double runnerHeight_ = 0;
};

TEST_P(NightSkyTest, HighestCameraShowsOnlyTheNightSky) {
  const ArtSize& a = GetParam();
  double highest = 0;
  for (const double ratio : {1.0, 1.5, 2.0, 3.0})
    highest = std::max(highest, highestBottom(a, ratio));
  // Well past the knock-back height, so the climb was really simulated.
  EXPECT_GT(highest, 3.3 * a.windowHeight);
  const double camera = cameraFor(a, highest + runnerHeight_);
  const std::vector<Colour> palette = restingPalette();
  const Colour daytimeTop{1, 133, 233};
  ASSERT_GT(distance(daytimeTop, palette.front()), 100) << "the resting sky is not a night sky";

  Colour previous{};
  for (int screenRow = 0; screenRow < static_cast<int>(a.windowHeight); ++screenRow) {
    const double y = a.windowHeight - 0.5 - screenRow - camera;  // world height of the row
    const int row = rowAt(y);
    ASSERT_GE(row, 0) << a.folder << ": the daytime gradient shows from screen row " << screenRow
                      << " down (world height " << y << ", picture " << skyline_.height << ")";
    int seeThrough = 0;
    for (int x = 0; x < skyline_.width; ++x) seeThrough += pixel(skyline_, x, row)[3] != 255;
    EXPECT_EQ(seeThrough, 0) << "screen row " << screenRow;
    const Colour median = rowMedian(skyline_, row);
    int nearest = 255;
    for (const Colour& c : palette) nearest = std::min(nearest, distance(median, c));
    EXPECT_LE(nearest, 16) << a.folder << ": screen row " << screenRow
                           << " is off the night palette";
    if (screenRow > 0) {
      EXPECT_LE(distance(median, previous), 8) << "a step at screen row " << screenRow;
    }
    previous = median;
  }
}

TEST_P(NightSkyTest, NothingInTheSkyIsBigEnoughToShowTwice) {
  // Two skylines overlap by 2 points while they scroll past a screen as
  // wide as one of them, so at times the same feature shows at both ends:
  // stars may, a moon must not. No bright run in a sky row is wider than a
  // big star (3 art pixels).
  const ArtSize& a = GetParam();
  const int artPixel = static_cast<int>(a.windowHeight / 384);
  const int widest = 3 * artPixel;
  for (double y = 0.6 * a.windowHeight; y < skyline_.height; y += artPixel) {
    const int row = rowAt(y);
    int run = 0, longest = 0;
    for (int x = 0; x < skyline_.width; ++x) {
      const uint8_t* p = pixel(skyline_, x, row);
      run = (p[0] + p[1] + p[2] > 3 * 110) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    EXPECT_LE(longest, widest) << a.folder << ": a bright shape at world height " << y;
  }
}

INSTANTIATE_TEST_SUITE_P(ArtSizes, NightSkyTest, ::testing::ValuesIn(kArtSizes),
                         [](const auto& param) { return param.param.folder; });

}  // namespace
}  // namespace assets::testing
