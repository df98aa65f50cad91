#pragma once

#include "engine/actions/action_interval.h"
#include "engine/core/vec2.h"

namespace engine {

// Moves the target by a displacement. Each step adds only the change since
// the previous step to wherever the node is now, so several moves (or a move
// and a jump) on one node add up, and the game may move the node meanwhile.
class MoveBy : public ActionInterval {
 public:
  static Ptr<MoveBy> create(double duration, const Vec2& delta);

  Ptr<Action> clone() const override;
  Ptr<Action> reverse() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;

 protected:
  MoveBy(double duration, const Vec2& delta);
  // Moves the target by the offset at t minus the offset already applied.
  void applyOffset(const Vec2& offset);

  Vec2 delta_;    // points
  Vec2 applied_;  // points already added to the target since the start
};

}  // namespace engine
