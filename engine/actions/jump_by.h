#pragma once

#include "engine/actions/move_by.h"

namespace engine {

// Moves the target by a displacement while hopping: at progress t the offset
// is delta·t plus, in y, height·4·f·(1 − f) with f = frac(t·jumps). Relative
// like MoveBy, so it adds up with other moves.
class JumpBy : public MoveBy {
 public:
  static Ptr<JumpBy> create(double duration, const Vec2& delta, float height, int jumps);

  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;
  void update(double t) override;

  // The offset from the start at progress t.
  Vec2 offsetAt(double t) const;

 protected:
  JumpBy(double duration, const Vec2& delta, float height, int jumps);

  float height_;  // points, the top of each hop above the straight line
  int jumps_;
};

}  // namespace engine
