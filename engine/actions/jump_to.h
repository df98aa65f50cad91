#pragma once

#include "engine/actions/jump_by.h"

namespace engine {

// Jumps the target to a position: the displacement is taken when it starts,
// then it jumps like JumpBy.
class JumpTo : public JumpBy {
 public:
  static Ptr<JumpTo> create(double duration, const Vec2& position, float height, int jumps);

  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;
  void startWithTarget(Node* target) override;

 private:
  JumpTo(double duration, const Vec2& position, float height, int jumps);
  Vec2 end_;  // points, in the parent's space
};

}  // namespace engine
