#pragma once

#include "engine/scene/menu_item.h"

namespace engine {

// An image button made of two pictures (any nodes: sprites, labels, ...): the
// normal one, and the selected one shown while pressed. The item's size is
// its normal picture's size; each picture is drawn with its lower-left corner
// at the item's origin, whatever its anchor. Opacity and colour apply to both
// pictures. A disabled item shows its normal picture and ignores touches.
class MenuItemSprite : public MenuItem {
 public:
  static Ptr<MenuItemSprite> create(Node* normal, Node* selected, Callback callback);

  void setNormalImage(Node* image);
  void setSelectedImage(Node* image);
  Node* getNormalImage() const { return normal_; }      // may be null
  Node* getSelectedImage() const { return selected_; }  // may be null

  void selected() override;
  void unselected() override;
  void setEnabled(bool enabled) override;
  void setOpacity(uint8_t opacity) override;
  void setColor(const Color3B& color) override;

 protected:
  MenuItemSprite();
  bool initWithImages(Node* normal, Node* selected, Callback callback);
  void updateImagesVisibility();
  static void placeImage(Node* image);

  Node* normal_ = nullptr;    // a child; not owning
  Node* selected_ = nullptr;  // a child; not owning
};

}  // namespace engine
