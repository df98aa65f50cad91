// The night above the city: with the runner at the highest point any form
// can reach, the real game's frame still shows no daytime sky. The skyline
// picture covers the screen up to its own top, and the night fill, in the
// colour of the picture's top row, covers every row from there to the
// screen's top. At a resting camera the fill is not drawn at all. Nothing
// in the picture's sky is big enough to be seen twice where the two
// skylines stand side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "asset_files.h"
#include "engine/scene/draw_list.h"
#include "engine/scene/layer_color.h"
#include "engine/scene/sprite_batch_node.h"
#include "game/game_layer_fixture.h"

namespace assets::testing {
namespace {

using Colour = std::array<int, 3>;

struct ArtSize {
  std::string name;
  std::string folder;
  engine::Size frame;
  double windowHeight;  // points
  double heightFactor;  // the runner's distances and forces scale with it
};

void PrintTo(const ArtSize& a, std::ostream* out) {
  *out << a.name;
}

// The three art sizes at 16:9, a 4:3 frame (the visible area starts right
// of the design's origin) and a 21:9 one (cropped above and below).
const ArtSize kArtSizes[] = {
    {"iphone", "iphone", engine::Size(683, 384), 384, 0.25},
    {"ipad", "ipad", engine::Size(1366, 768), 768, 0.5},
    {"ipadhd", "ipadhd", engine::Size(2732, 1536), 1536, 1.0},
    {"ipadhd_4_3", "ipadhd", engine::Size(2048, 1536), 1536, 1.0},
    {"ipad_21_9", "ipad", engine::Size(1792, 768), 768, 0.5},
};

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

double highestReachableBottom(const ArtSize& a) {
  double highest = 0;
  for (const double ratio : {1.0, 1.5, 2.0, 3.0})
    highest = std::max(highest, highestBottom(a, ratio));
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

Colour colourOf(const engine::DrawQuad& q) {
  return {q.corners[0].color.r, q.corners[0].color.g, q.corners[0].color.b};
}

Picture skylinePicture(const std::string& folder) {
  const Picture sheet = decodePng(assetPath(folder, "sprite_sheet.png"));
  if (sheet.width == 0) return {};
  return sheetFramePicture(folder, sheet, "background_1.png");
}

// A quad's extent in design points.
struct Box {
  float left, right, bottom, top;
};

Box boxOf(const engine::DrawQuad& q) {
  Box b{q.corners[0].position.x, q.corners[0].position.x, q.corners[0].position.y,
        q.corners[0].position.y};
  for (const engine::Vertex& v : q.corners) {
    b.left = std::min(b.left, v.position.x);
    b.right = std::max(b.right, v.position.x);
    b.bottom = std::min(b.bottom, v.position.y);
    b.top = std::max(b.top, v.position.y);
  }
  return b;
}

// What a frame draws behind the world: the sky gradient (the frame's first
// quad), the plain quads drawn over it before the first picture (the night
// fill), and the two skyline pictures (textured quads of the picture's size).
struct SkyQuads {
  bool gradient = false;
  std::vector<engine::DrawQuad> fills;
  std::vector<Box> skylines;
};

SkyQuads skyQuadsOf(const engine::DrawList& list, const Picture& skyline) {
  SkyQuads out;
  if (list.empty() || list.style(0).texture != nullptr) return out;
  out.gradient = true;
  size_t i = 1;
  for (; i < list.size() && list.style(i).texture == nullptr; ++i)
    out.fills.push_back(list.quad(i));
  for (; i < list.size(); ++i) {
    const engine::DrawQuad q = list.quad(i);
    const Box b = boxOf(q);
    if (q.texture != nullptr && std::abs(b.right - b.left - skyline.width) < 0.5f &&
        std::abs(b.top - b.bottom - skyline.height) < 0.5f)
      out.skylines.push_back(b);
  }
  return out;
}

// True when the boxes together cover the whole span [from, to] of the row
// at height y.
bool rowCovered(const std::vector<Box>& boxes, float y, float from, float to) {
  std::vector<std::pair<float, float>> spans;
  for (const Box& b : boxes)
    if (b.bottom <= y && y <= b.top) spans.emplace_back(b.left, b.right);
  std::sort(spans.begin(), spans.end());
  float reached = from;
  for (const auto& [left, right] : spans) {
    if (left > reached) break;
    reached = std::max(reached, right);
  }
  return reached >= to;
}

class NightSkyTest : public game::testing::GameLayerTest,
                     public ::testing::WithParamInterface<ArtSize> {
 protected:
  NightSkyTest() : GameLayerTest(GetParam().frame) {}

  void SetUp() override {
    GameLayerTest::SetUp();
    if (HasFatalFailure()) return;
    skyline_ = skylinePicture(GetParam().folder);
    ASSERT_GT(skyline_.width, 0);
    night_ = rowMedian(skyline_, 0);
  }

  const engine::DrawList& drawList() const {
    return engine::Director::getInstance()->getDrawList();
  }

  Picture skyline_;
  Colour night_{};  // the picture's top row
};

TEST_P(NightSkyTest, HighestCameraShowsNoDaytimeSky) {
  const ArtSize& a = GetParam();
  const engine::Director* director = engine::Director::getInstance();
  ASSERT_EQ(director->getWinSize().height, a.windowHeight);
  const float left = director->getVisibleOrigin().x;
  const float right = left + director->getVisibleSize().width;
  const float bottom = director->getVisibleOrigin().y;
  const float top = bottom + director->getVisibleSize().height;

  // The picture is opaque, so wherever it lies the gradient is hidden.
  for (size_t i = 3; i < skyline_.rgba.size(); i += 4) ASSERT_EQ(skyline_.rgba[i], 255);
  const Colour daytimeTop{1, 133, 233};
  ASSERT_GT(distance(daytimeTop, night_), 100) << "the picture's top is not a night sky";
  EXPECT_LE(
      distance(night_, {GameLayer::kNightSky.r, GameLayer::kNightSky.g, GameLayer::kNightSky.b}), 2)
      << "the night fill's colour has drifted from the picture's top row";

  // At rest the picture reaches past the screen's top: no fill is drawn.
  stepUntilPlaying();
  ASSERT_EQ(layer_->getWorld()->getPositionY(), 0.0f);
  SkyQuads rest = skyQuadsOf(drawList(), skyline_);
  ASSERT_TRUE(rest.gradient);
  EXPECT_TRUE(rest.fills.empty()) << "a fill is drawn at a resting camera";
  EXPECT_FALSE(layer_->getNightSky()->isVisible());

  // The runner at the top of the highest climb (a little above it, since a
  // frame's gravity takes some back), at rest in the air.
  const double highest = highestReachableBottom(a);
  EXPECT_GT(highest, 3.3 * a.windowHeight) << "the climb was not really simulated";
  const float runnerTop =
      static_cast<float>(highest + 0.02 * a.windowHeight) + player()->getHeight();
  player()->setPositionY(runnerTop);
  player()->setNextPosition(engine::Vec2(player()->getPositionX(), runnerTop));
  player()->setVector(engine::Vec2(player()->getVector().x, 0.0f));
  step();
  const float camera = layer_->getWorld()->getPositionY();
  ASSERT_LE(camera, cameraFor(a, highest + player()->getHeight()))
      << "the camera is not as high as the highest climb takes it";

  const SkyQuads sky = skyQuadsOf(drawList(), skyline_);
  ASSERT_TRUE(sky.gradient);
  ASSERT_EQ(sky.skylines.size(), 2u);
  ASSERT_FALSE(sky.fills.empty()) << "nothing covers the sky above the picture";
  std::vector<Box> fills;
  for (const engine::DrawQuad& q : sky.fills) {
    EXPECT_LE(distance(colourOf(q), night_), 2) << a.name << ": the fill is off the night colour";
    for (const engine::Vertex& v : q.corners) EXPECT_EQ(v.color.a, 255);
    fills.push_back(boxOf(q));
  }
  const float pictureTop = std::max(sky.skylines[0].top, sky.skylines[1].top);
  EXPECT_NEAR(pictureTop, camera + skyline_.height, 0.5f);
  std::vector<Box> cover = fills;
  cover.insert(cover.end(), sky.skylines.begin(), sky.skylines.end());
  for (float y = bottom + 0.5f; y < top; y += 1.0f) {
    ASSERT_TRUE(rowCovered(cover, y, left, right))
        << a.name << ": the daytime gradient shows at height " << y << " (picture top "
        << pictureTop << ", screen top " << top << ")";
    if (y > pictureTop) {
      ASSERT_TRUE(rowCovered(fills, y, left, right))
          << a.name << ": the night fill misses height " << y;
    }
  }
}

TEST(NightSkyPictureTest, NothingInTheSkyIsBigEnoughToShowTwice) {
  // Two skylines overlap by 2 points while they scroll past a screen as
  // wide as one of them, so at times the same feature shows at both ends:
  // stars may, a moon must not. No bright run in a sky row (above the
  // towers, the top 0.4 of a resting screen and the rows over it) is wider
  // than a big star (3 art pixels).
  for (const ArtSize& a : {kArtSizes[0], kArtSizes[1], kArtSizes[2]}) {
    const Picture skyline = skylinePicture(a.folder);
    ASSERT_GT(skyline.width, 0) << a.folder;
    const int artPixel = static_cast<int>(a.windowHeight / 384);
    const int widest = 3 * artPixel;
    const int skyRows = skyline.height - static_cast<int>(0.6 * a.windowHeight);
    for (int row = 0; row < skyRows; row += artPixel) {
      int run = 0, longest = 0;
      for (int x = 0; x < skyline.width; ++x) {
        const uint8_t* p = pixel(skyline, x, row);
        run = (p[0] + p[1] + p[2] > 3 * 110) ? run + 1 : 0;
        longest = std::max(longest, run);
      }
      EXPECT_LE(longest, widest) << a.folder << ": a bright shape at picture row " << row;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ArtSizes, NightSkyTest, ::testing::ValuesIn(kArtSizes),
                         [](const auto& param) { return param.param.name; });

}  // namespace
}  // namespace assets::testing
