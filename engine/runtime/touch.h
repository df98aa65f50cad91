#pragma once

#include "engine/core/ref.h"
#include "engine/core/vec2.h"

namespace engine {

// One finger on the screen, in design points (the screen's lower-left corner
// is the visible origin).
class Touch : public Ref {
 public:
  Touch(int id, const Vec2& location)
      : id_(id), start_(location), previous_(location), location_(location) {}

  int getId() const { return id_; }
  const Vec2& getLocation() const { return location_; }
  const Vec2& getPreviousLocation() const { return previous_; }
  const Vec2& getStartLocation() const { return start_; }
  void moveTo(const Vec2& location) {
    previous_ = location_;
    location_ = location;
  }
  // The same object as a new finger going down (the dispatcher reuses its
  // touches, so a tap allocates nothing).
  void restart(int id, const Vec2& location) {
    id_ = id;
    start_ = previous_ = location_ = location;
  }

 private:
  int id_;
  Vec2 start_;
  Vec2 previous_;
  Vec2 location_;
};

}  // namespace engine
