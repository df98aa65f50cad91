// The title picture through the menu's colour cycle: in each of its four
// tints, composited over the menu's sky gradient as the screen shows it,
// the name's letters stand out from the ink and the sky around them at 3:1
// or better (the bar for large text).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "asset_files.h"

namespace assets::testing {
namespace {

double linear(double channel) {
  const double c = channel / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(double r, double g, double b) {
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

struct Tint {
  const char* name;
  double skyTop[3];  // the gradient's top colour; its bottom stays (85, 208, 185)
  double picture[3];
};

// The colours each phase of the cycle tints to (the first is where the
// screen starts: the untinted picture under a blue sky).
const Tint kTints[] = {{"start", {15, 15, 255}, {255, 255, 255}},
                       {"rose", {255, 127, 127}, {255, 127, 127}},
                       {"night blue", {0, 0, 15}, {95, 95, 255}},
                       {"dim brown", {127, 95, 0}, {127, 95, 63}}};

TEST(TitlePicture, NameStaysLegibleInEveryTintOfTheColourCycle) {
  for (const std::string folder : {"iphone", "ipadhd"}) {
    const Picture p = decodePng(assetPath(folder, "MainMenu.png"));
    ASSERT_GT(p.width, 0);
    // The name sits in the upper middle of the picture.
    const int x0 = p.width * 18 / 100, x1 = p.width * 82 / 100;
    const int y0 = p.height * 15 / 100, y1 = p.height * 37 / 100;
    for (const Tint& tint : kTints) {
      SCOPED_TRACE(folder + ", " + tint.name);
      double letters = 0, around = 0;
      int letterCount = 0, aroundCount = 0;
      for (int y = y0; y < y1; ++y) {
        const double t = static_cast<double>(y) / (p.height - 1);  // 0 at the top
        const double bottom[3] = {85, 208, 185};
        for (int x = x0; x < x1; ++x) {
          const uint8_t* px = &p.rgba[4 * (static_cast<size_t>(y) * p.width + x)];
          const double a = px[3] / 255.0;
          double shown[3];
          for (int c = 0; c < 3; ++c) {
            const double sky = tint.skyTop[c] + (bottom[c] - tint.skyTop[c]) * t;
            shown[c] = px[c] * tint.picture[c] / 255.0 * a + sky * (1 - a);
          }
          const double l = luminance(shown[0], shown[1], shown[2]);
          // Letters: what is bright in the untinted picture.
          if (a > 0.95 && luminance(px[0], px[1], px[2]) > 0.5) {
            letters += l;
            ++letterCount;
          } else {
            around += l;
            ++aroundCount;
          }
        }
      }
      ASSERT_GT(letterCount, (x1 - x0) * (y1 - y0) / 8) << "no name in the picture";
      letters /= letterCount;
      around /= aroundCount;
      EXPECT_GE((letters + 0.05) / (around + 0.05), 3.0)
          << "letters " << letters << ", around them " << around;
    }
  }
}

}  // namespace
}  // namespace assets::testing
