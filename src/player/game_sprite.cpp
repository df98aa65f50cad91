/*
 * Moves the sprite to its predicted position and measures its collision box from the picture set
 * beforehand.
 */
#include "player/game_sprite.h"

#include "engine/runtime/director.h"

GameSprite::GameSprite() : screenSize(engine::Director::getInstance()->getWinSize()) {}

GameSprite::~GameSprite() = default;

void GameSprite::place() {
  setPosition(nextPosition);
}

void GameSprite::setSize() {
  const engine::Rect box = getBoundingBox();
  width = box.size.width;
  height = box.size.height;
}
