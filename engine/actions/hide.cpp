/*
 * Makes the target invisible in one step; the reverse is a Show, without any record of the earlier
 * visibility.
 */
#include "engine/actions/hide.h"

#include "engine/actions/show.h"
#include "engine/scene/node.h"

namespace engine {

Ptr<Hide> Hide::create() {
  return Ptr<Hide>(new Hide());
}

Ptr<Action> Hide::clone() const {
  return tagged(create());
}

Ptr<Action> Hide::reverse() const {
  return Show::create();
}

void Hide::execute() {
  target_->setVisible(false);
}

}  // namespace engine
