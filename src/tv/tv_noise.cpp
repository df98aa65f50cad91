/*
 * Tiles one noise picture over more than the visible area and shakes the whole grid by moving a
 * single sprite, the parent of the other tiles. Set-up measures the visible area, builds the grid
 * and label, then schedules the frame update, which passes the layer's own counter and offsets to
 * the jitter step. The static helpers keep no state, so another caller can pass its own.
 */
#include "tv/tv_noise.h"

#include <stdlib.h>

#include "engine/runtime/director.h"
#include "engine/scene/label.h"
#include "engine/scene/sprite.h"

engine::Ptr<TVNoise> TVNoise::create() {
  engine::Ptr<TVNoise> layer(new TVNoise());
  if (!layer->init()) return nullptr;
  return layer;
}

engine::Ptr<engine::Scene> TVNoise::scene() {
  engine::Ptr<engine::Scene> scene = engine::Scene::create();
  engine::Ptr<TVNoise> layer = create();
  // If the layer fails, the caller still gets a scene, only an empty one.
  if (layer) scene->addChild(layer);
  return scene;
}

bool TVNoise::init() {
  if (!engine::Layer::init()) return false;
  engine::Director* director = engine::Director::getInstance();
  visibleSize = director->getVisibleSize();
  origin = director->getVisibleOrigin();
  createGameScreen();
  scheduleUpdate();
  return true;
}

void TVNoise::createGameScreen() {
  noise = addStaticGrid(this, visibleSize, origin);
  frameInterval = kFrameInterval;
  frameCounter = 0;
  numberLabel = addNumberLabel(this, visibleSize, origin);
  // Set last: update returns at once while this is false, so it never uses the noise pointer
  // before the grid exists.
  running = true;
}

void TVNoise::update(float /*dt*/) {
  // Returning before the step also leaves the process-wide lrand48 sequence untouched.
  if (!running) return;
  stepJitter(noise, visibleSize, origin, frameInterval, frameCounter, offsetX, offsetY);
}

engine::Sprite* TVNoise::addStaticGrid(engine::Node* parent, const engine::Size& visibleSize,
                                       engine::Vec2 origin) {
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  engine::Ptr<engine::Sprite> first = engine::Sprite::create("noise.png");
  first->setAnchorPoint(engine::Vec2(0.0f, 0.0f));
  // Starts a quarter screen low and left because the jitter only adds to this position: with
  // offsets below W/4 the tile's left edge never moves inside the screen.
  first->setPosition(origin.x - 0.25f * W, origin.y - 0.25f * H);
  parent->addChild(first);

  // The smallest numbers of tiles whose widths (heights) reach 1.5 W (1.5 H).
  int columns = 0;
  int rows = 0;
  // With W = 480 and a tile 256 wide, the loop passes 0, 256 and 512, stops at 768 (past 720) and
  // gives 3 columns.
  for (float width = 0.0f; width < 1.5f * W; width += first->getBoundingBox().size.width) {
    ++columns;
  }
  for (float height = 0.0f; height < 1.5f * H; height += first->getBoundingBox().size.height) {
    ++rows;
  }

  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      if (row == 0 && column == 0) continue;  // the first tile itself
      engine::Ptr<engine::Sprite> tile = engine::Sprite::create("noise.png");
      first->addChild(tile);
      // Tiles keep the centre anchor: their centres sit on the grid points,
      // half a tile down and left of where a corner anchor would put them.
      const engine::Size tileSize = tile->getBoundingBox().size;
      tile->setPosition(static_cast<float>(column) * tileSize.width,
                        static_cast<float>(row) * tileSize.height);
    }
  }
  return first.get();
}

engine::Label* TVNoise::addNumberLabel(engine::Node* parent, const engine::Size& visibleSize,
                                       engine::Vec2 origin) {
  engine::Ptr<engine::Label> label =
      engine::Label::createWithBMFont("font.fnt", "3", engine::TextHAlignment::CENTER);
  // Pins the digit by its top-right corner, so the doubled size extends left and down from there.
  label->setAnchorPoint(engine::Vec2(1.0f, 1.0f));
  label->setColor(engine::Color3B(0, 255, 0));
  label->setPosition(origin.x + 0.85f * visibleSize.width, origin.y + 0.95f * visibleSize.height);
  label->setScale(2.0f);
  parent->addChild(label);
  return label.get();
}

void TVNoise::stepJitter(engine::Sprite* noise, const engine::Size& visibleSize,
                         engine::Vec2 origin, int32_t frameInterval, int32_t& frameCounter,
                         int32_t& offsetX, int32_t& offsetY) {
  ++frameCounter;
  // With an interval of 2, the first call counts to 1 and returns; the second reaches 2, resets
  // and jumps.
  if (frameCounter != frameInterval) return;
  frameCounter = 0;
  const float W = visibleSize.width;
  const float H = visibleSize.height;
  const long spanX = static_cast<long>(0.25f * W);
  const long spanY = static_cast<long>(0.25f * H);
  // Two draws in this order, x first. A span of 0 (a screen under four
  // points) would divide by zero; the offset then stays 0.
  const long drawX = lrand48();
  const long drawY = lrand48();
  offsetX = spanX > 0 ? static_cast<int32_t>(drawX % spanX) : 0;
  offsetY = spanY > 0 ? static_cast<int32_t>(drawY % spanY) : 0;
  // For W = 480 and origin.x = 0 the span is 120: a draw of 250 gives offset 10 and x = 10 - 120 =
  // -110.
  noise->setPosition(static_cast<float>(offsetX) - 0.25f * W + origin.x,
                     static_cast<float>(offsetY) - 0.25f * H + origin.y);
}
