/*
 * Keeps two pictures as children and shows one of them according to the pressed and enabled state.
 * Each change of state or picture ends in updateImagesVisibility(), which works out both
 * visibilities afresh. The pointers do not own the pictures; the child list holds them.
 */
#include "engine/scene/menu_item_sprite.h"

namespace engine {

Ptr<MenuItemSprite> MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
  Ptr<MenuItemSprite> item(new MenuItemSprite());
  return item->initWithImages(normal, selected, std::move(callback)) ? item : nullptr;
}

MenuItemSprite::MenuItemSprite() = default;

bool MenuItemSprite::initWithImages(Node* normal, Node* selected, Callback callback) {
  // Only the normal picture is required. With no selected picture, the normal one stays visible
  // while pressed.
  if (!normal) return false;
  setNormalImage(normal);
  setSelectedImage(selected);
  setCallback(std::move(callback));
  return true;
}

void MenuItemSprite::placeImage(Node* image) {
  // The pictures fill the item: lower-left corner at the item's origin,
  // whatever anchor the game gives them later.
  image->setAnchorPoint(Vec2(0, 0));
  image->setIgnoreAnchorPointForPosition(true);
  image->setPosition(Vec2(0, 0));
}

void MenuItemSprite::setNormalImage(Node* image) {
  // Setting the same picture again would otherwise remove it, with cleanup stopping its actions,
  // before adding it back.
  if (image == normal_) return;
  if (normal_) removeChild(normal_, true);
  normal_ = image;
  if (image) {
    placeImage(image);
    addChild(image);
    // Only the normal picture sets the size, and with it the touch area; a null picture leaves the
    // last size in place.
    setContentSize(image->getContentSize());
  }
  updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
  if (image == selected_) return;
  if (selected_) removeChild(selected_, true);
  selected_ = image;
  if (image) {
    placeImage(image);
    addChild(image);
  }
  updateImagesVisibility();
}

void MenuItemSprite::selected() {
  // The base call comes first because the update reads the flag it sets.
  MenuItem::selected();
  updateImagesVisibility();
}

void MenuItemSprite::unselected() {
  MenuItem::unselected();
  updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
  MenuItem::setEnabled(enabled);
  updateImagesVisibility();
}

void MenuItemSprite::setOpacity(uint8_t opacity) {
  MenuItem::setOpacity(opacity);
  if (normal_) normal_->setOpacity(opacity);
  if (selected_) selected_->setOpacity(opacity);
}

void MenuItemSprite::setColor(const Color3B& color) {
  MenuItem::setColor(color);
  if (normal_) normal_->setColor(color);
  if (selected_) selected_->setColor(color);
}

// In this class selected_ is the picture and hides the base's bool of the same name, so the
// pressed state has to be read through isSelected().
void MenuItemSprite::updateImagesVisibility() {
  // The selected picture shows only while pressed; a disabled item shows
  // its normal picture.
  const bool showSelected = selected_ && isSelected() && isEnabled();
  if (normal_) normal_->setVisible(!showSelected);
  if (selected_) selected_->setVisible(showSelected);
}

}  // namespace engine
