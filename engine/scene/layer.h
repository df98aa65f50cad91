#pragma once

#include "engine/scene/node.h"

namespace engine {

// A full-screen node that ignores its anchor (its position is its lower-left
// corner). Its content size is the design size. The game derives its screens
// from it.
class Layer : public Node {
 public:
  static Ptr<Layer> create();

  // Set-up run by the factories of derived classes; returns false on failure.
  virtual bool init();

 protected:
  Layer();
};

}  // namespace engine
