#include "catalogue.h"

#include <algorithm>
#include <utility>

#include "art/city_art.h"
#include "art/enemy_art.h"
#include "art/item_art.h"
#include "art/palette.h"
#include "art/screen_art.h"

namespace assetgen {

namespace {

// Everything that moves in front of the city wears a thin moonlit rim
// outside its ink line. The ink stands out from the pale walls, roofs and
// the horizon's glow; the rim from the dark sky, the towers and the dark
// glass; between them every actor reads against every background.
// Where a frame's edge is bright (a spin's glow, a coin's rim) the ink line
// is closed first, so the rim always sits on ink.
void closeInk(Image& img) {
  auto dark = [](Rgba c) { return std::max({c.r, c.g, c.b}) < 80; };
  std::vector<std::pair<int, int>> edge;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      if (img.at(x, y).a >= 128) continue;
      for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        const Rgba n = img.get(x + dx, y + dy);
        if (n.a >= 128 && !dark(n)) {
          edge.emplace_back(x, y);
          break;
        }
      }
    }
  for (const auto& [x, y] : edge) img.set(x, y, palette::kInk);
}

std::vector<Frame> rimmed(std::vector<Frame> frames) {
  for (auto& f : frames) {
    closeInk(f.second);
    f.second.outline(palette::kMoonRim);
  }
  return frames;
}

}  // namespace

Catalogue buildCatalogue() {
  Catalogue c;
  auto append = [&c](std::vector<Frame> frames) {
    for (auto& f : frames) c.frames.push_back(std::move(f));
  };
  append(rimmed(runnerFrames()));
  append(puffFrames());
  append(rimmed(enemyFrames()));
  append(hitFrames());
  append(rimmed(coinFrames()));
  append(rimmed(powerUpFrames()));
  append(buildingFrames());
  append(roofFrames());
  c.frames.emplace_back("background_1.png", skylineImage());
  c.frames.emplace_back("lamp.png", lampImage());
  c.frames.emplace_back("cloud.png", cloudImage());
  c.frames.emplace_back("hat.png", hatImage());
  c.frames.emplace_back("blank.png", blankImage());

  for (auto* group : {&screenPictures, &buttonPictures, &panelPictures})
    for (auto& p : (*group)()) c.pictures.push_back(std::move(p));
  return c;
}

}  // namespace assetgen
