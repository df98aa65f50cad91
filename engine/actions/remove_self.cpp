#include "engine/actions/remove_self.h"

#include "engine/scene/node.h"

namespace engine {

Ptr<RemoveSelf> RemoveSelf::create() {
  return Ptr<RemoveSelf>(new RemoveSelf());
}

Ptr<Action> RemoveSelf::clone() const {
  return tagged(create());
}

void RemoveSelf::execute() {
  // Removing the node stops this action (target_ becomes null) and may free
  // the node; keep both alive until the call returns.
  Ptr<RemoveSelf> self(this);
  Ptr<Node> node(target_);
  node->removeFromParent(true);
}

}  // namespace engine
