#pragma once

#include "engine/actions/move_by.h"

namespace engine {

// Moves the target to a position: the displacement is taken when it starts,
// then it moves like MoveBy.
class MoveTo : public MoveBy {
 public:
  static Ptr<MoveTo> create(double duration, const Vec2& position);

  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;
  void startWithTarget(Node* target) override;

 private:
  MoveTo(double duration, const Vec2& position);
  Vec2 end_;  // points, in the parent's space
};

}  // namespace engine
