#pragma once

#include <initializer_list>

#include "engine/scene/layer.h"

namespace engine {

class MenuItem;
class Touch;

// Holds menu items and turns touches into their callbacks. Ignores its anchor
// like a layer; it stands at the centre of the screen when created and its
// items at (0, 0) in it until placed. Swallows the touches that go down on an
// enabled, visible item. A disabled menu, or one inside a hidden node,
// ignores touches.
class Menu : public Layer {
 public:
  static Ptr<Menu> create();
  static Ptr<Menu> create(std::initializer_list<MenuItem*> items);

  void addItem(MenuItem* item);
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }

  // Stacks the items top to bottom around the menu's origin, by content
  // height times each item's y scale, with padding points between them.
  void alignItemsVerticallyWithPadding(float padding);
  void alignItemsVertically() { alignItemsVerticallyWithPadding(5.0f); }
  void alignItemsHorizontallyWithPadding(float padding);

  void onEnter() override;
  void cleanup() override;
  // Removing the pressed item forgets it.
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildren(bool cleanup = true) override;

 protected:
  Menu();
  bool onTouchBegan(Touch* touch);
  void onTouchMoved(Touch* touch);
  void onTouchEnded(Touch* touch);
  void onTouchCancelled(Touch* touch);
  MenuItem* itemForTouch(Touch* touch);
  // True when this menu and all its ancestors are visible.
  bool isVisibleInScene() const;

  bool enabled_ = true;
  MenuItem* selectedItem_ = nullptr;  // a child; not owning
  bool listening_ = false;
};

}  // namespace engine
