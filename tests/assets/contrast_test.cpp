// Everything a player must see in a run stands out from whatever it passes
// in front of: the runner in all six forms, the enemies, the coins and the
// power-ups, against the sky, the skyline, the clouds and every roof and
// wall, at a contrast ratio of at least 3:1 (the usual bar for graphics
// that must be made out).
//
// How a sprite is measured: a silhouette reads when a band that runs all
// round it, or its body as a whole, differs from what is behind. So each
// sprite is split into its outer ring of pixels, the ring just inside that,
// and the rest (its body), and each part's mean luminance is compared with
// the background's; the best of the three counts. A background is a roof
// piece, a wall tile or a cloud as a whole, or one band of rows of the
// skyline picture (sky, glow, towers and windows together), each by its
// mean luminance: sprites are as big as these bands and pass across them;
// and the flat night fill the game draws above the picture on a high jump.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "asset_files.h"
#include "engine/assets/file_utils.h"
#include "game/game_layer.h"

namespace assets::testing {
namespace {

const std::string kFolder = "iphone";  // one art pixel is one pixel

double linear(uint8_t channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Relative luminance of an sRGB colour.
double luminance(const uint8_t* p) {
  return 0.2126 * linear(p[0]) + 0.7152 * linear(p[1]) + 0.0722 * linear(p[2]);
}

double contrast(double a, double b) {
  return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

struct Parts {
  double outer = 0, inner = 0, body = 0;  // mean luminance of each part
};

// Splits a sprite into its outer ring, the ring inside it and its body
// (pixels at least half opaque), each with its mean luminance.
Parts measure(const Picture& p) {
  const int w = p.width, h = p.height;
  auto solid = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < w && y < h && p.alpha(x, y) >= 128;
  };
  std::vector<int> ring(static_cast<size_t>(w) * h, 0);  // 1 outer, 2 inner, 3 body
  auto at = [&](int x, int y) -> int& { return ring[static_cast<size_t>(y) * w + x]; };
  const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (!solid(x, y)) continue;
      bool edge = false;
      for (int k = 0; k < 4; ++k) {
        const int nx = x + dx[k], ny = y + dy[k];
        // The frame's own border is not an edge: the sprite may be cut there.
        if (nx >= 0 && ny >= 0 && nx < w && ny < h && !solid(nx, ny)) edge = true;
      }
      at(x, y) = edge ? 1 : 3;
    }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      if (at(x, y) != 3) continue;
      for (int k = 0; k < 4; ++k) {
        const int nx = x + dx[k], ny = y + dy[k];
        if (nx >= 0 && ny >= 0 && nx < w && ny < h && at(nx, ny) == 1) at(x, y) = 2;
      }
    }
  double sum[4] = {0, 0, 0, 0};
  int count[4] = {0, 0, 0, 0};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (const int part = at(x, y)) {
        sum[part] += luminance(&p.rgba[4 * (static_cast<size_t>(y) * w + x)]);
        ++count[part];
      }
  auto mean = [&](int part) { return count[part] ? sum[part] / count[part] : -1.0; };
  return {mean(1), mean(2), mean(3)};
}

double bestContrast(const Parts& s, double background) {
  double best = 0;
  for (const double part : {s.outer, s.inner, s.body})
    if (part >= 0) best = std::max(best, contrast(part, background));
  return best;
}

double meanLuminance(const Picture& p, int top, int rows) {
  double sum = 0;
  int count = 0;
  for (int y = top; y < std::min(p.height, top + rows); ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.alpha(x, y) >= 128) {
        sum += luminance(&p.rgba[4 * (static_cast<size_t>(y) * p.width + x)]);
        ++count;
      }
  return count ? sum / count : 0;
}

struct Background {
  std::string name;
  double luminance;
};

class ContrastTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sheet_ = decodePng(assetPath(kFolder, "sprite_sheet.png"));
    ASSERT_GT(sheet_.width, 0);
    const engine::ValueMap plist = engine::FileUtils::getInstance()->getValueMapFromFile(
        assetPath(kFolder, "sprite_sheet.plist").string());
    for (const auto& [name, entry] : plist.at("frames").asValueMap()) names_.push_back(name);
  }

  Picture frame(const std::string& name) const { return sheetFramePicture(kFolder, sheet_, name); }

  // Every background an actor passes in front of during a run.
  std::vector<Background> backgrounds() const {
    std::vector<Background> out;
    const Picture skyline = frame("background_1.png");
    constexpr int kBand = 16;  // rows: a little less than an enemy's height
    for (int top = 0; top < skyline.height; top += kBand)
      out.push_back({"skyline rows " + std::to_string(top), meanLuminance(skyline, top, kBand)});
    for (const std::string& name : names_)
      if (name.rfind("building_", 0) == 0 || name.rfind("roof_", 0) == 0 || name == "cloud.png") {
        const Picture p = frame(name);
        out.push_back({name, meanLuminance(p, 0, p.height)});
      }
    // The game's night fill above the skyline picture on a high jump.
    const engine::Color3B night = GameLayer::kNightSky;
    const uint8_t fill[3] = {night.r, night.g, night.b};
    out.push_back({"night fill", luminance(fill)});
    return out;
  }

  Picture sheet_;
  std::vector<std::string> names_;
};

TEST_F(ContrastTest, ActorsStandOutFromEveryBackground) {
  const std::vector<Background> grounds = backgrounds();
  // The skyline's 36 bands, four walls, four roofs, the cloud, the night fill.
  ASSERT_GE(grounds.size(), 46u);
  const std::vector<std::string> actors = {"Normal", "Mario", "Kirby", "Sonic", "Ryu",
                                           "Samus",  "Enemy", "coin_", "pup_"};
  std::vector<std::string> seen;
  for (const std::string& name : names_) {
    const auto actor = std::find_if(actors.begin(), actors.end(),
                                    [&](const std::string& a) { return name.rfind(a, 0) == 0; });
    if (actor == actors.end()) continue;
    seen.push_back(*actor);
    const Parts parts = measure(frame(name));
    double worst = 1e9;
    std::string against;
    for (const Background& b : grounds) {
      const double c = bestContrast(parts, b.luminance);
      if (c < worst) worst = c, against = b.name;
    }
    EXPECT_GE(worst, 3.0) << name << " against " << against << " (mean luminance of the outer ring "
                          << parts.outer << ", the inner ring " << parts.inner << ", the body "
                          << parts.body << ")";
  }
  for (const std::string& actor : actors)
    EXPECT_NE(std::find(seen.begin(), seen.end(), actor), seen.end())
        << "no " << actor << " frames";
}

TEST_F(ContrastTest, TheMeasureSeesADarkShapeOnTheNightSky) {
  // A dark sprite with a dark outline on the sky's darkest band fails, and
  // the same shape on a pale wall passes on its outline alone.
  Picture crow;
  crow.width = crow.height = 12;
  crow.rgba.assign(12 * 12 * 4, 0);
  for (int y = 2; y < 10; ++y)
    for (int x = 2; x < 10; ++x) {
      uint8_t* p = &crow.rgba[4 * (static_cast<size_t>(y) * 12 + x)];
      const bool edge = x == 2 || x == 9 || y == 2 || y == 9;
      p[0] = edge ? 0x1E : 0x3E, p[1] = edge ? 0x12 : 0x2C, p[2] = edge ? 0x24 : 0x5E, p[3] = 255;
    }
  const uint8_t night[3] = {0x1A, 0x12, 0x44}, pale[3] = {0xE0, 0xB0, 0x6A};
  EXPECT_LT(bestContrast(measure(crow), luminance(night)), 3.0);
  EXPECT_GE(bestContrast(measure(crow), luminance(pale)), 3.0);
}

}  // namespace
}  // namespace assets::testing
