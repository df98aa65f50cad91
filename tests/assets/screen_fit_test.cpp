// The pictures fit the screens they are placed on, for every folder and
// every screen shape from 4:3 to 21:9: the television frame closes along
// every edge, the static covers the screen at every jitter, the skyline
// scrolls without a seam, and the game-over panel stays on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "asset_files.h"
#include "asset_manifest.h"

namespace assets::testing {
namespace {

struct FolderScreen {
  std::string folder;
  double designWidth, designHeight;
};

const FolderScreen kScreens[] = {{"iphone", 683, 384}, {"ipad", 1366, 768}, {"ipadhd", 2732, 1536}};
const double kAspects[] = {4.0 / 3.0, 16.0 / 10.0, 16.0 / 9.0, 19.5 / 9.0, 21.0 / 9.0};

struct Visible {
  double width, height;
};

// The no-border policy scales the design area to cover the frame, so the
// visible part is the design size cut down to the frame's shape.
Visible visibleFor(const FolderScreen& s, double aspect) {
  if (aspect < s.designWidth / s.designHeight) return {s.designHeight * aspect, s.designHeight};
  return {s.designWidth, s.designWidth / aspect};
}

// One piece of the television frame: mirrored, turned (degrees, clockwise)
// about its anchor, which is put at a corner of the visible area.
struct Piece {
  bool flipX, flipY;
  double turn;
  double anchorX, anchorY;
  bool right, top;  // which corner
};

const Piece kPieces[8] = {
    {false, false, 0, 0, 1, false, true}, {true, false, -90, 1, 1, false, true},
    {false, false, 90, 0, 1, true, true}, {true, false, 0, 1, 1, true, true},
    {true, true, 0, 1, 0, true, false},   {true, false, 90, 1, 1, true, false},
    {true, true, 90, 1, 0, false, false}, {false, true, 0, 0, 0, false, false},
};

// Whether an opaque texel of the piece lies under screen point (x, y), y up.
bool pieceCovers(const Piece& p, const Picture& image, const Visible& v, double x, double y) {
  const double w = image.width, h = image.height;
  const double dx = x - (p.right ? v.width : 0), dy = y - (p.top ? v.height : 0);
  // Undo the clockwise turn, then the anchor.
  const double c = std::cos(p.turn * M_PI / 180), s = std::sin(p.turn * M_PI / 180);
  const double px = dx * c - dy * s + p.anchorX * w;
  const double py = dx * s + dy * c + p.anchorY * h;
  if (px < 0 || py < 0 || px >= w || py >= h) return false;
  const double u = p.flipX ? w - px : px, vUp = p.flipY ? h - py : py;
  const int column = std::min(static_cast<int>(u), image.width - 1);
  const int row = std::min(static_cast<int>(h - vUp), image.height - 1);
  return image.alpha(column, row) >= 128;
}

TEST(ScreenFit, TelevisionFrameLeavesNoGapAlongTheEdges) {
  for (const FolderScreen& screen : kScreens) {
    const Picture oct = decodePng(assetPath(screen.folder, "tv_oct.png"));
    ASSERT_GT(oct.width, 0) << screen.folder;
    const double pixel = screen.designHeight / 384;  // points per iphone point
    for (const double aspect : kAspects) {
      const Visible v = visibleFor(screen, aspect);
      SCOPED_TRACE(screen.folder + " " + std::to_string(v.width) + "x" + std::to_string(v.height));
      auto covered = [&](double x, double y) {
        for (const Piece& p : kPieces)
          if (pieceCovers(p, oct, v, x, y)) return true;
        return false;
      };
      // The outermost row of points, and a row two points further in, so
      // the bezel has body where the pieces meet.
      for (const double depth : {0.5, 2.5 * pixel}) {
        int gaps = 0;
        for (double x = 0.5; x < v.width; x += 1)
          gaps += !covered(x, depth) + !covered(x, v.height - depth);
        for (double y = 0.5; y < v.height; y += 1)
          gaps += !covered(depth, y) + !covered(v.width - depth, y);
        EXPECT_EQ(gaps, 0) << "at depth " << depth;
      }
      // The middle of the screen stays clear.
      EXPECT_FALSE(covered(v.width / 2, v.height / 2));
      EXPECT_FALSE(covered(v.width / 2, v.height * 0.9));
    }
  }
}

TEST(ScreenFit, StaticCoversTheScreenAtEveryJitter) {
  for (const FolderScreen& screen : kScreens) {
    const PixelSize tile = pngSize(assetPath(screen.folder, "noise.png"));
    ASSERT_GT(tile.width, 0);
    for (const double aspect : kAspects) {
      const Visible v = visibleFor(screen, aspect);
      SCOPED_TRACE(screen.folder + " aspect " + std::to_string(aspect));
      // Along each axis: the fewest tiles that reach 1.5 screens; the first
      // tile is anchored at its corner, the others at their centres, so the
      // grid reaches (count - 0.5) tiles from its corner. The corner jumps
      // between -0.25 screens and just short of the screen's own corner.
      for (const auto& [length, span] :
           {std::pair{v.width, double(tile.width)}, std::pair{v.height, double(tile.height)}}) {
        int count = 0;
        for (double sum = 0; sum < 1.5 * length; sum += span) ++count;
        const double lowest = -0.25 * length;
        const double highest = lowest + std::floor(0.25 * length) - 1;
        EXPECT_LE(highest, 0);
        EXPECT_GE(lowest + (count - 0.5) * span, length) << "tile " << span;
      }
    }
  }
}

TEST(ScreenFit, StaticIsEvenGreyGrainWithoutFlashes) {
  // Grey specks of two points or more, mid-grey on average and never near
  // white or black, so the flicker does not read as a flashing light.
  const Picture noise = decodePng(assetPath("iphone", "noise.png"));
  ASSERT_GT(noise.width, 0);
  double sum = 0;
  int darkest = 255, brightest = 0, unevenSpecks = 0, tinted = 0, seeThrough = 0;
  for (int y = 0; y < noise.height; ++y)
    for (int x = 0; x < noise.width; ++x) {
      const uint8_t* p = &noise.rgba[4 * (static_cast<size_t>(y) * noise.width + x)];
      tinted += std::abs(p[0] - p[1]) + std::abs(p[1] - p[2]) > 16;
      seeThrough += p[3] != 255;
      const int grey = p[1];
      sum += grey;
      darkest = std::min(darkest, grey);
      brightest = std::max(brightest, grey);
      const uint8_t* speck =
          &noise.rgba[4 * (static_cast<size_t>(y & ~1) * noise.width + (x & ~1))];
      unevenSpecks += speck[1] != p[1];
    }
  const double mean = sum / (noise.width * noise.height);
  EXPECT_GT(mean, 108);
  EXPECT_LT(mean, 148);
  EXPECT_GE(darkest, 32);
  EXPECT_LE(brightest, 224);
  EXPECT_EQ(unevenSpecks, 0) << "specks smaller than two points";
  EXPECT_EQ(tinted, 0) << "coloured specks";
  EXPECT_EQ(seeThrough, 0) << "the static shows the game through it";
}

TEST(ScreenFit, WallsAreSolidAndRoofsCapThemEdgeToEdge) {
  // Wall tiles stand edge to edge and roof pieces hang from the roof line
  // over the 0.47-tile strip above the first wall row: the walls must be
  // solid, and each roof opaque along its top (where the runner lands) and
  // its bottom (where it meets the wall).
  for (const std::string& folder : kFolders) {
    SCOPED_TRACE(folder);
    const Picture sheet = decodePng(assetPath(folder, "sprite_sheet.png"));
    ASSERT_GT(sheet.width, 0);
    for (int look = 1; look <= 4; ++look) {
      const Picture wall =
          sheetFramePicture(folder, sheet, "building_" + std::to_string(look) + ".png");
      const Picture roof =
          sheetFramePicture(folder, sheet, "roof_" + std::to_string(look) + ".png");
      ASSERT_GT(wall.width, 0) << look;
      ASSERT_GT(roof.width, 0) << look;
      EXPECT_EQ(roof.width, wall.width) << look;
      EXPECT_GE(roof.height, 0.47 * wall.height + 1) << look;
      int holes = 0, roofHoles = 0;
      for (int y = 0; y < wall.height; ++y)
        for (int x = 0; x < wall.width; ++x) holes += wall.alpha(x, y) != 255;
      for (int x = 0; x < roof.width; ++x)
        roofHoles += (roof.alpha(x, 0) != 255) + (roof.alpha(x, roof.height - 1) != 255);
      EXPECT_EQ(holes, 0) << "building_" << look;
      EXPECT_EQ(roofHoles, 0) << "roof_" << look;
    }
  }
}

TEST(ScreenFit, PicturesPlacedByScreenFractionsStayOnScreen) {
  for (const FolderScreen& screen : kScreens) {
    const std::string& f = screen.folder;
    // Two skylines overlapping by 2 points scroll over the widest screen.
    const PixelSize skyline = sheetFrameSize(f, "background_1.png");
    EXPECT_GE(skyline.width, screen.designWidth + 2) << f;
    const PixelSize replay = pngSize(assetPath(f, "button_replay.png"));
    const PixelSize menu = pngSize(assetPath(f, "button_main_menu.png"));
    const PixelSize panel = pngSize(assetPath(f, "score_bg.png"));
    const PixelSize page = pngSize(assetPath(f, "tutorial1.png"));
    for (const double aspect : kAspects) {
      const Visible v = visibleFor(screen, aspect);
      SCOPED_TRACE(f + " aspect " + std::to_string(aspect));
      // Game over: the buttons hang from 0.15 H at three quarters of their
      // size, replay's right edge 0.15 of its width left of the middle.
      const double b = 0.75 * replay.width;
      EXPECT_GE(0.15 * v.height - 0.75 * replay.height, 0) << "replay below the screen";
      EXPECT_GE(0.15 * v.height - 0.75 * menu.height, 0) << "menu below the screen";
      EXPECT_GE(0.5 * v.width - 0.15 * b - b, 0);
      EXPECT_LE(0.5 * v.width + 0.15 * b + 0.75 * menu.width, v.width);
      // The panel, centred, stays inside the screen.
      EXPECT_LE(panel.height, v.height);
      EXPECT_LE(panel.width, v.width);
      // A tutorial page between the two page buttons.
      EXPECT_LE(page.height, v.height);
      EXPECT_LE(page.width, v.width);
    }
  }
}

}  // namespace
}  // namespace assets::testing
