#pragma once

#include "engine/scene/node.h"

namespace engine {

// The root of a screen. Its content size is the design size; it ignores its
// anchor. The Director runs one scene at a time.
class Scene : public Node {
 public:
  static Ptr<Scene> create();

 protected:
  Scene();
};

}  // namespace engine
