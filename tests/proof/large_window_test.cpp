// The host draws at every window size it accepts: frames of 4K, ultra-wide
// and square-ish screens with the largest art, whose television frame is
// drawn from long pictures turned a quarter and mirrored, come out whole.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

#include "proof/proof_fixture.h"

namespace proof {
namespace {

struct Shot {
  int width = 0, height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, row by row from the top

  uint32_t at(int x, int y) const {
    return rgb[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
  }
};

bool readShot(const std::string& path, Shot& shot) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return false;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  if (!rgba) return false;
  shot.width = rgba->w;
  shot.height = rgba->h;
  shot.rgb.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h));
  for (int y = 0; y < rgba->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
    for (int x = 0; x < rgba->w; ++x) {
      const uint8_t* p = row + 4 * x;
      shot.rgb[static_cast<size_t>(y) * static_cast<size_t>(rgba->w) + static_cast<size_t>(x)] =
          (uint32_t{p[0]} << 16) | (uint32_t{p[1]} << 8) | p[2];
    }
  }
  SDL_FreeSurface(rgba);
  return true;
}

TEST(LargeWindow, TheLoadingScreenIsDrawnWholeAtEverySize) {
  // The wide ones crop the art's screen top and bottom (they are wider
  // than its shape): only the frame's sides show whole there.
  const struct {
    const char* window;
    bool topAndBottom;
  } kSizes[] = {
      {"3840x2160", true}, {"5120x1440", false}, {"4000x3999", true}, {"3637x1000", false}};
  for (const auto& [window, topAndBottom] : kSizes) {
    SCOPED_TRACE(window);
    TempDir dir;
    const std::string shotPath = dir.file("shot.png");
    HostProcess host({"--offscreen", "--frames", "2", "--window", window, "--screenshot", shotPath,
                      "--data-dir", dir.path(), "--assets", TELLARUNE_ASSET_DIR});
    ASSERT_EQ(host.wait(), 0);
    Shot shot;
    ASSERT_TRUE(readShot(shotPath, shot));
    const int w = shot.width, h = shot.height;
    ASSERT_EQ(std::to_string(w) + "x" + std::to_string(h), window);
    // The television's frame runs round every edge (its pieces meet in the
    // middle of each); the screen inside it is dark.
    for (const auto& [x, y] :
         {std::pair{4, h / 2}, {w - 5, h / 2}, {4, h / 4}, {w - 5, 3 * h / 4}}) {
      EXPECT_NE(shot.at(x, y), 0x000000u) << "frame at " << x << "," << y;
    }
    if (topAndBottom) {
      EXPECT_NE(shot.at(w / 2, 4), 0x000000u);
      EXPECT_NE(shot.at(w / 2, h - 5), 0x000000u);
      EXPECT_EQ(shot.at(w / 2, h / 2), 0x000000u);
      EXPECT_EQ(shot.at(w / 4, 3 * h / 4), 0x000000u);
    }
  }
}

}  // namespace
}  // namespace proof
