#include "tv/tv_layer.h"

#include "engine/runtime/director.h"
#include "engine/scene/sprite.h"

engine::Ptr<TVLayer> TVLayer::create() {
  engine::Ptr<TVLayer> layer(new TVLayer());
  if (!layer->init()) return nullptr;
  return layer;
}

engine::Ptr<engine::Scene> TVLayer::scene() {
  engine::Ptr<engine::Scene> scene = engine::Scene::create();
  engine::Ptr<TVLayer> layer = create();
  if (layer) scene->addChild(layer);
  return scene;
}

bool TVLayer::init() {
  if (!engine::Layer::init()) return false;
  engine::Director* director = engine::Director::getInstance();
  visibleSize = director->getVisibleSize();
  originX = director->getVisibleOrigin().x;
  originY = director->getVisibleOrigin().y;
  createGameScreen();
  return true;
}

void TVLayer::createGameScreen() {
  struct Piece {
    bool flipX;  // mirrored left to right
    bool flipY;  // mirrored top to bottom
    float turn;  // degrees, clockwise, about the anchor
    engine::Vec2 anchor;
    bool right;  // at the right edge of the visible area (else the left)
    bool top;    // at the top (else the bottom)
  };
  // Two pieces per corner, clockwise from the top-left one.
  static constexpr Piece kPieces[] = {
      {false, false, 0.0f, {0.0f, 1.0f}, false, true},
      {true, false, -90.0f, {1.0f, 1.0f}, false, true},
      {false, false, 90.0f, {0.0f, 1.0f}, true, true},
      {true, false, 0.0f, {1.0f, 1.0f}, true, true},
      {true, true, 0.0f, {1.0f, 0.0f}, true, false},
      {true, false, 90.0f, {1.0f, 1.0f}, true, false},
      {true, true, 90.0f, {1.0f, 0.0f}, false, false},
      {false, true, 0.0f, {0.0f, 0.0f}, false, false},
  };

  const float W = visibleSize.width;
  const float H = visibleSize.height;
  for (const Piece& piece : kPieces) {
    engine::Ptr<engine::Sprite> sprite = engine::Sprite::create("tv_oct.png");
    sprite->setFlippedX(piece.flipX);
    sprite->setFlippedY(piece.flipY);
    sprite->setRotation(piece.turn);
    sprite->setAnchorPoint(piece.anchor);
    sprite->setPosition(piece.right ? originX + W : originX, piece.top ? originY + H : originY);
    addChild(sprite);
  }
}
