#pragma once

#include <functional>

#include "engine/scene/node.h"

namespace engine {

// Something a menu can select. The callback runs with the item as sender
// when a touch that went down on the item is lifted over it.
class MenuItem : public Node {
 public:
  using Callback = std::function<void(Ref* sender)>;

  virtual void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  bool isSelected() const { return selected_; }
  virtual void selected() { selected_ = true; }
  virtual void unselected() { selected_ = false; }
  // Runs the callback (the menu calls this).
  virtual void activate();
  void setCallback(Callback callback) { callback_ = std::move(callback); }

  // The item's rectangle in its parent's space, used for hit tests.
  Rect rect() const;

 protected:
  MenuItem();

  Callback callback_;
  bool enabled_ = true;
  bool selected_ = false;
};

}  // namespace engine
