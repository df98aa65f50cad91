#include "engine/scene/menu_item_image.h"

#include "engine/scene/sprite.h"

namespace engine {

Ptr<MenuItemImage> MenuItemImage::create(const std::string& normalFile,
                                         const std::string& selectedFile, Callback callback) {
  // Sprite::create reports a missing file as a fatal error naming it.
  Ptr<Sprite> normal = Sprite::create(normalFile);
  Ptr<Sprite> selected = Sprite::create(selectedFile);
  if (!normal || !selected) return nullptr;
  Ptr<MenuItemImage> item(new MenuItemImage());
  return item->initWithImages(normal, selected, std::move(callback)) ? item : nullptr;
}

}  // namespace engine
