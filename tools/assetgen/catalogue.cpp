#include "catalogue.h"

#include "art/city_art.h"
#include "art/enemy_art.h"
#include "art/item_art.h"
#include "art/screen_art.h"

namespace assetgen {

Catalogue buildCatalogue() {
  Catalogue c;
  auto append = [&c](std::vector<Frame> frames) {
    for (auto& f : frames) c.frames.push_back(std::move(f));
  };
  append(runnerFrames());
  append(puffFrames());
  append(enemyFrames());
  append(hitFrames());
  append(coinFrames());
  append(powerUpFrames());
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
