/*
 * Makes its target visible in one execute step; it holds no settings, so a clone is simply a new
 * Show.
 */
#include "engine/actions/show.h"

#include "engine/actions/hide.h"
#include "engine/scene/node.h"

namespace engine {

Ptr<Show> Show::create() {
  return Ptr<Show>(new Show());
}

Ptr<Action> Show::clone() const {
  return tagged(create());
}

Ptr<Action> Show::reverse() const {
  return Hide::create();
}

void Show::execute() {
  target_->setVisible(true);
}

}  // namespace engine
