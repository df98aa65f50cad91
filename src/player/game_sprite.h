#pragma once

// The sprite's picture types must be complete wherever a derived class is
// destroyed.
#include "engine/assets/sprite_frame.h"
#include "engine/assets/texture2d.h"
#include "engine/core/size.h"
#include "engine/core/vec2.h"
#include "engine/scene/sprite.h"

// The sprite base of everything in a run that moves or collides: the runner,
// the buildings, coins, power-ups and enemies.
//
// On top of the engine sprite it keeps the window size it was made in, a
// predicted next position, a collision box that is usually smaller than the
// picture, and a velocity in points per nominal frame (1/60 s).
//
// Edge queries (left/right/top/bottom) are defined by each colliding class;
// they always return the float edge truncated toward zero, so collisions
// compare whole points.
//
// The game's classes live in the global namespace, under the names the game
// uses for them.
class GameSprite : public engine::Sprite {
 public:
  ~GameSprite() override;

  virtual engine::Vec2 getNextPosition() const { return nextPosition; }
  virtual void setNextPosition(engine::Vec2 position) { nextPosition = position; }
  virtual float getWidth() const { return width; }
  virtual void setWidth(float value) { width = value; }
  virtual float getHeight() const { return height; }
  virtual void setHeight(float value) { height = value; }
  virtual engine::Vec2 getVector() const { return vector; }
  virtual void setVector(engine::Vec2 velocity) { vector = velocity; }
  // Moves the node to nextPosition.
  virtual void place();
  // Half the collision width.
  virtual float radius() { return width * 0.5f; }

  // The collision box becomes the node's current bounding box in its
  // parent's space (scale included). Called right after the picture is set.
  void setSize();

 protected:
  GameSprite();

  engine::Size screenSize;    // window size in points when made
  engine::Vec2 nextPosition;  // where the sprite stands after this frame
  float width = 0.0f;         // collision width, points
  float height = 0.0f;        // collision height, points
  engine::Vec2 vector;        // velocity: x forward, y up; points per 1/60 s
};
